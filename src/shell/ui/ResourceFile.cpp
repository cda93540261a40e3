/*
 * Loads the optional resource file from the program folder, checks its bytes and registers them
 * with Qt under /vx50res. From it, strings.txt overrides the string table by number, menus.txt
 * supplies menu texts, and toolbar/<id>.png supplies toolbar pictures. All of this lives in one
 * static State, and an empty path there means nothing is loaded. Load must come before MenuText
 * and ToolbarPixmap give anything but the built-ins, and Unload puts the built-ins back.
 */
#include "shell/ui/ResourceFile.h"

#include "base/StringTable.h"
#include "filesafety/FileIo.h"
#include "shell/ResourceFileCheck.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QResource>

#include <string>

namespace ResourceFile {
namespace {

const QString Root = QStringLiteral("/vx50res");

struct State {
    QString path;
    std::string bytes; // registered with Qt while loaded
    QHash<QString, QString> menus;
};

State& Loaded()
{
    static State state;
    return state;
}

QString Unescape(QString text)
{
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    return text;
}

// The "key<TAB>text" lines of one text file of the resource.
QHash<QString, QString> ReadEntries(const QString& name)
{
    QHash<QString, QString> entries;
    QFile file(QStringLiteral(":") + Root + QStringLiteral("/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& raw : lines) {
        // Files saved with CRLF endings lose the trailing carriage return here, so it does not end
        // up in the text.
        const QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
        const qsizetype tab = line.indexOf(u'\t');
        // Lines with no tab, or with an empty key (tab at 0), are skipped. For a duplicate key the
        // later line wins. Example: "12<TAB>Open\nfile", with a literal backslash-n, gives key
        // "12" and the value "Open", a line break, then "file".
        if (tab > 0)
            entries.insert(line.left(tab), Unescape(line.mid(tab + 1)));
    }
    return entries;
}

// Registers the checked bytes, not the file: Qt itself would follow the
// offsets of a damaged file wherever they point. A missing or unreadable
// file (a FIFO among them: it is not waited on) leaves the built-in texts
// without a word.
bool Register(const QString& path)
{
    FileContents file = ReadBoundedFile(path.toStdString(), {MaxFileBytes, kResourceHeaderSize, StartsAsResourceFile});
    using Status = FileContents::Status;
    if (file.status == Status::NotReadable)
        return false;
    if (!file.IsRead() || !IsSoundResourceFile(file.bytes)) {
        qWarning("The resource file %s is %s and ignored; the built-in texts serve.",
                 qUtf8Printable(QDir::toNativeSeparators(path)),
                 file.status == Status::TooLarge          ? "too large"
                     : file.status == Status::OutOfMemory ? "too large for the memory left"
                     : file.status == Status::Busy        ? "being written"
                                                          : "damaged");
        return false;
    }
    State& state = Loaded();
    // The bytes are stored in the static state before registering, because Qt reads registered
    // data in place rather than copying it. They are dropped again if registration fails.
    state.bytes = std::move(file.bytes);
    if (!QResource::registerResource(reinterpret_cast<const uchar*>(state.bytes.data()), Root)) {
        state.bytes.clear();
        return false;
    }
    state.path = path;
    return true;
}

} // namespace

bool Load(const QString& programFolder)
{
    const QString path = programFolder + QString::fromLatin1(FileName);
    if (!Register(path))
        return false;

    std::map<int, std::string> strings;
    const auto entries = ReadEntries(QStringLiteral("strings.txt"));
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        bool ok = false;
        // Keys that are not whole numbers are ignored.
        const int id = it.key().toInt(&ok);
        if (ok)
            strings[id] = it.value().toStdString();
    }
    OverrideStrings(std::move(strings));
    Loaded().menus = ReadEntries(QStringLiteral("menus.txt"));
    return true;
}

void Unload()
{
    if (Loaded().path.isEmpty())
        return;
    // The strings are restored before unregistering. Resetting State also empties the menus, so
    // MenuText falls back to the built-ins.
    OverrideStrings({});
    QResource::unregisterResource(reinterpret_cast<const uchar*>(Loaded().bytes.data()), Root);
    Loaded() = State();
}

bool IsLoaded()
{
    return !Loaded().path.isEmpty();
}

QString MenuText(const QString& key, const QString& builtIn)
{
    // Gives builtIn when the key is absent, which includes when no file is loaded, since menus is
    // then empty.
    return Loaded().menus.value(key, builtIn);
}

QPixmap ToolbarPixmap(int commandId)
{
    if (!IsLoaded())
        return {};
    // For example, command 7 is read from ":/vx50res/toolbar/7.png". A missing picture gives a
    // null pixmap.
    return QPixmap(QStringLiteral(":") + Root + QStringLiteral("/toolbar/%1.png").arg(commandId));
}

} // namespace ResourceFile
