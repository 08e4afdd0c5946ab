// Tables of {key, member} rows that read a JSON object into a typed record and write the record back,
// so that a group's keys are spelled once for the reader, the writer and the factory profile.
#pragma once

#include "core/profiles/json_fields.h"

#include <json/json.h>

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

namespace v38 {

template <class Record>
struct JsonField {
    using Member =
        std::variant<uint8_t Record::*, uint16_t Record::*, int32_t Record::*, std::string Record::*>;

    const char* key = "";
    Member member;
    // Any non-zero number or true reads as 1.
    bool flag = false;
    // Values outside [min, max], once narrowed to the member's width, read as 0; none when min > max.
    int32_t min = 1;
    int32_t max = 0;
};

// A number narrowed to the member's width, or a string as valid UTF-8.
template <class Record, class T>
constexpr JsonField<Record> field(const char* key, T Record::*member) {
    return {key, member};
}

template <class Record>
constexpr JsonField<Record> flagField(const char* key, uint8_t Record::*member) {
    return {key, member, true};
}

template <class Record>
constexpr JsonField<Record> rangedField(const char* key, int32_t Record::*member, int32_t min, int32_t max) {
    return {key, member, false, min, max};
}

// Reads every row from object; a missing member, a wrong type or a non-object reads as 0 or "".
template <class Record, size_t N>
void readFields(const std::array<JsonField<Record>, N>& fields, const Json::Value& object, Record& record) {
    for (const JsonField<Record>& f : fields) {
        const Json::Value& value = jsonMember(object, f.key);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    record.*member = jsonText(value);
                } else if (f.flag) {
                    record.*member = jsonFlag(value) ? 1 : 0;
                } else {
                    T narrowed = static_cast<T>(jsonInt(value));
                    bool outside = f.min <= f.max && (narrowed < f.min || narrowed > f.max);
                    record.*member = outside ? T{} : narrowed;
                }
            },
            f.member);
    }
}

template <class Record, size_t N>
Record readFields(const std::array<JsonField<Record>, N>& fields, const Json::Value& object) {
    Record record{};
    readFields(fields, object, record);
    return record;
}

// Writes every row into object, which becomes an object when it is not one; other members stay.
template <class Record, size_t N>
void writeFields(const std::array<JsonField<Record>, N>& fields, const Record& record, Json::Value& object) {
    if (!object.isObject())
        object = Json::Value(Json::objectValue);
    for (const JsonField<Record>& f : fields) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<T, std::string>)
                    object[f.key] = record.*member;
                else
                    object[f.key] = static_cast<Json::Int>(record.*member);
            },
            f.member);
    }
}

// A new object holding exactly the rows of record.
template <class Record, size_t N>
Json::Value fieldsValue(const std::array<JsonField<Record>, N>& fields, const Record& record) {
    Json::Value object(Json::objectValue);
    writeFields(fields, record, object);
    return object;
}

} // namespace v38
