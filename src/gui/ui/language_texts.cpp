/*
 * Loads a language file's table of ids and texts, within size, count and length limits, and fills
 * controls' texts and tool tips from it. load reads the file with a size cap and hands the bytes
 * to loadFromData, which replaces the table only on a clean parse. apply and setControlTextId read
 * the table through text, which falls back to the id.
 */
#include "gui/ui/language_texts.h"

#include "core/platform/file_io.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <QXmlStreamReader>

namespace v38 {

namespace {
// The limits are the file's size in bytes, the number of texts kept and each text's length in
// characters; ids over 200 characters are dropped too.
constexpr qint64 kMaxLanguageFileBytes = 4 * 1024 * 1024;
constexpr int kMaxTexts = 20000;
constexpr int kMaxTextChars = 4096;

void setText(QObject* object, const QString& text) {
    // Line edits take the text as a placeholder; objects of other types are left alone.
    if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(object))
        edit->setPlaceholderText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(object))
        group->setTitle(text);
    else if (auto* menu = qobject_cast<QMenu*>(object))
        menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(object))
        action->setText(text);
}

void setToolTip(QObject* object, const QString& text) {
    if (auto* widget = qobject_cast<QWidget*>(object))
        widget->setToolTip(text);
    else if (auto* action = qobject_cast<QAction*>(object))
        action->setToolTip(text);
}
} // namespace

LanguageTexts& LanguageTexts::current() {
    static LanguageTexts texts;
    return texts;
}

bool LanguageTexts::load(const QString& path) {
    // Cleared first, so any failure leaves no texts and every lookup shows its id.
    m_texts.clear();
    // Regular files only, opened without blocking: a FIFO named by the list would hang start-up.
    std::string bytes;
    if (readFileCapped(QFile::encodeName(path).toStdString(), kMaxLanguageFileBytes, bytes) !=
        FileReadStatus::Ok)
        return false;
    return loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// <Language name="English"><Text id="message_text_22">Reset to the defaults?</Text>...</Language>
bool LanguageTexts::loadFromData(const QByteArray& data) {
    m_texts.clear();
    // The size check repeats load's cap for callers that pass data directly.
    if (data.size() > kMaxLanguageFileBytes)
        return false;
    QXmlStreamReader xml(data);
    // The root element must be Language; anything else fails.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Language"))
        return false;
    QHash<QString, QString> texts;
    while (xml.readNextStartElement()) {
        // Elements other than Text are skipped along with their content.
        if (xml.name() != QLatin1String("Text")) {
            xml.skipCurrentElement();
            continue;
        }
        const QString id = xml.attributes().value("id").toString();
        // The text of child elements is joined in, so markup inside a Text does not cut it short.
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        // Bad entries are dropped one at a time without failing the file.
        if (id.isEmpty() || id.size() > 200 || text.size() > kMaxTextChars)
            continue;
        // At kMaxTexts reading stops, and the texts read so far are kept.
        if (texts.size() >= kMaxTexts)
            break;
        // A repeated id replaces the earlier text.
        texts.insert(id, text);
    }
    // A parse error anywhere, even after texts were read, fails the whole load and leaves m_texts
    // empty.
    if (xml.hasError())
        return false;
    m_texts = std::move(texts);
    return true;
}

QString LanguageTexts::text(const QString& id) const {
    auto it = m_texts.constFind(id);
    return it != m_texts.constEnd() ? *it : id;
}

void LanguageTexts::apply(QObject* root) const {
    if (!root)
        return;
    QList<QObject*> objects = root->findChildren<QObject*>();
    // The root is handled first, then its descendants.
    objects.prepend(root);
    for (QObject* object : objects) {
        const QVariant textId = object->property("textid");
        if (textId.isValid() && !textId.toString().isEmpty()) {
            QString shown = text(textId.toString());
            // "textargids": texts joined into the text's %1.
            const QStringList argIds = object->property("textargids").toStringList();
            if (!argIds.isEmpty()) {
                QStringList args;
                for (const QString& id : argIds)
                    args << text(id);
                // Example: a text "Keys: %1" with arg ids whose texts are "Left" and "Right" shows
                // "Keys: Left, Right".
                shown = shown.arg(args.join(QStringLiteral(", ")));
            }
            setText(object, shown);
        }
        const QVariant tipId = object->property("tooltipid");
        if (tipId.isValid() && !tipId.toString().isEmpty())
            setToolTip(object, text(tipId.toString()));
    }
}

void setControlTextId(QObject* control, const QString& id) {
    if (!control)
        return;
    // The id is kept as a property, so a later apply refills the control in another language.
    control->setProperty("textid", id);
    setText(control, LanguageTexts::current().text(id));
}

} // namespace v38
