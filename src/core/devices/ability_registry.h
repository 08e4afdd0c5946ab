// AbilityRegistry: the parts a device object is made of, found by their type. A family's constructor
// adds each part it has; callers ask the device for a part (device.ability<LightingAbility>()) and get
// null when the family has none, without knowing the family.
#pragma once

#include <vector>

namespace v38 {

class AbilityRegistry {
public:
    // One part per type: adding a type again replaces the first.
    template <class Ability>
    void add(Ability* part) {
        for (Entry& entry : entries_)
            if (entry.key == keyOf<Ability>()) {
                entry.part = part;
                return;
            }
        entries_.push_back({keyOf<Ability>(), part});
    }

    template <class Ability>
    Ability* find() const {
        for (const Entry& entry : entries_)
            if (entry.key == keyOf<Ability>())
                return static_cast<Ability*>(entry.part);
        return nullptr;
    }

private:
    struct Entry {
        const void* key;
        void* part;
    };
    // The address of a static of each instantiation is the type's key (one per program).
    template <class Ability>
    static const void* keyOf() {
        static const char tag = 0;
        return &tag;
    }
    std::vector<Entry> entries_;
};

} // namespace v38
