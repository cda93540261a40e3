// A project of a built-in device (PN07: no project embeds its table) made
// and saved on its own PC ("home"), then carried to another PC ("away")
// whose file of the device differs from home's in several ways at once
// (CarriedProjectCases.h: the order of the groups, groups missing, names,
// access modes, 32-bit intervals, placeholder groups, 255 groups; either
// program folder writable or not, where the open keeps the table it
// extended in memory) and back: home -> away -> home -> away. On each visit
// the file is opened, closed unsaved, opened again and saved, and the save
// opened once more. The rules, on the saved bytes, the device files and the
// device commands of the panel image:
//  1. At home the project opens to its own bytes (what home saves of it)
//     and home's device file never changes, also after visits away. The
//     file home made stores the 32-bit interval as any writer did
//     (StoredInterval): home saves it as the file format says.
//  2. Everywhere the image tells the device what home's image tells it:
//     every function code, address and read; away, 32-bit registers are
//     read as the away group that took them numbers its words (the PC's
//     table tells how its device numbers them).
//  3. A device file changes at the project's first open on a PC at most.
//  4. A save opened again saves the same bytes, so does the second open of
//     an unsaved file, and the second visit away saves what the first saved.
//  5. (OpenCostGrowsLinearly) an open costs in proportion to the project.
//
// Exceptions, each for want of what the file stores:
//  - A dynamic text on a coil stores the code that files of earlier editors
//    give a bit of a mode-2 group's word. Where no other record of its
//    stored group tells which it is, a PC whose group at that index is of
//    mode 2 cannot know; the projects here give such a text a lamp on its
//    group.
//  - A record stores its group's index, never its name: where a PC's table
//    holds one element in two groups that names find, which of them a record
//    had is lost on another PC. The tables here give every element its own
//    words.
//  - A key that writes a 16-bit register, and a settable register, need
//    their group's mode. Where the group of a PC that holds the register has
//    another mode, the key and the settable register go into another group,
//    and the panel polls the register apart from that group's other records:
//    where the away file differs in modes, a run of poll reads may read its
//    coils and registers in other reads (SamePolledCommands).
//  - A full table without placeholders that has no group of a record's kind
//    (coils, bits of words, 16-bit words, 32-bit words) where no group can
//    be added: the record cannot keep what the
//    device is told there, and is saved there with the address it was read
//    with. Away, only rules 3 and 4 are asserted; back home, all.
//
// A failure names the family, the case number, both tables, the visit and
// the records; VX50_CARRIED_CASE=<number> runs that case alone in the
// family its --gtest_filter picks.

#include "CarriedProjectFindings.h"
#include "CarriedProjectRecords.h"

#include "base/ProgramPaths.h"
#include "devices/AddressLookup.h"
#include "devices/AddressTableFile.h"
#include "model/projectfile/ProjectFile.h"
#include "support/ImageDeviceCommands.h"
#include "support/LoggedWarnings.h"
#include "support/PanelImageOf.h"
#include "support/RecordingUserInterface.h"
#include "support/StoredAddresses.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedUser.h"
#include "transfer/image/ImageFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <time.h>

namespace {

constexpr const char* kDevice = "PN07";
constexpr std::size_t kFlagsByte = 3; // after the version field

// One PC: its program folder, whose Device folder holds the device's file,
// writable or not.
class Pc {
public:
    explicit Pc(const char* name)
        : m_folder((QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/") : QDir::tempPath() + "/")
              + QStringLiteral("vx50-carried-%1-XXXXXX").arg(name))
    {
    }
    ~Pc() { chmod(DeviceFolderPath().c_str(), 0755); }

    // Makes the folder a program folder: the build's protocol libraries, a
    // Device folder the unprivileged user may read.
    ::testing::AssertionResult Prepare()
    {
        const QString root = m_folder.path();
        if (!m_folder.isValid()
            || !QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/Protocol"),
                root + QStringLiteral("/Protocol"))
            || !QDir().mkpath(QString::fromStdString(DeviceFolderPath())) || chmod(qPrintable(root), 0755) != 0)
            return ::testing::AssertionFailure() << "no program folder at " << root.toStdString();
        return ::testing::AssertionSuccess();
    }

    void Enter() const { SetProgramFolder(m_folder.path().toStdString()); }

    // The device's file holds `table`; the open may write the folder and the
    // file, or neither: as a user who owns them, whom a read-only folder
    // alone would not keep from writing the file in place.
    ::testing::AssertionResult Install(const AddressTable& table, bool writable)
    {
        m_writable = writable;
        Enter();
        const std::string path = DeviceTablePath(kDevice);
        if (chmod(DeviceFolderPath().c_str(), 0755) != 0 || (std::remove(path.c_str()) != 0 && errno != ENOENT)
            || !WriteAddressTableFile(path, {"ModBus Slave.dll", 0, 30, 0}, kDevice, table)
            || chmod(path.c_str(), writable ? 0644 : 0444) != 0
            || chmod(DeviceFolderPath().c_str(), writable ? 0755 : 0555) != 0)
            return ::testing::AssertionFailure() << "the device file was not installed";
        return ::testing::AssertionSuccess();
    }

    std::string DeviceFile() const
    {
        Enter();
        return ReadTestFile(DeviceTablePath(kDevice)).value_or("");
    }

    // Runs `action` in this PC's program folder as a user who may write the
    // folder or, where it is read-only, as one who may not.
    template <class Action> ::testing::AssertionResult AsItsUser(Action action) const
    {
        Enter();
        if (m_writable) {
            action();
            return ::testing::AssertionSuccess();
        }
        bool ran = false;
        // The open logs the table it could not write: that is the case here.
        WarningsLoggedBy([&] { ran = AsUnprivilegedUser(action); });
        return ran ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no unprivileged user";
    }

private:
    std::string DeviceFolderPath() const { return m_folder.path().toStdString() + "/Device"; }

    QTemporaryDir m_folder;
    bool m_writable = true;
};

// What one open of a project file on a PC gives.
struct Opened {
    bool read = false;
    std::unique_ptr<CVX50TextDoc> doc = std::make_unique<CVX50TextDoc>();
    std::string saved;      // the bytes a save then writes
    std::string deviceFile; // the PC's device file after the open
};

// A visit of the project file to a PC: opened and closed unsaved, opened
// again and saved, that save opened once more.
struct Visit {
    Opened first;
    Opened second;
    Opened reopened;
    std::vector<std::string> commands; // of the first open's image
    std::string imageFailure;          // why the image was not built, a line
};

// The processor time this thread spends in `action`, in seconds.
template <class Action> double ThreadSecondsOf(Action action)
{
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    action();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
}

class CarriedProjectProperty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.Prepare());
        ASSERT_TRUE(m_away.Prepare());
        m_home.Enter();
        image_test::Modbus();
    }

    void RunFamily(CaseFamily family, const char* name, int cases)
    {
        CarriedFindings findings;
        const char* only = std::getenv("VX50_CARRIED_CASE");
        for (int number = 0; number < cases; ++number) {
            if (only && *only && std::atoi(only) != number)
                continue;
            Carry(MakeCarriedCase(number, family), name, findings);
            if (HasFatalFailure())
                return;
        }
        findings.Report(name);
    }

    Pc m_home{"home"};
    Pc m_away{"away"};

private:
    std::vector<std::string> CommandsOf(CVX50TextDoc& doc, std::string& failure)
    {
        const std::optional<PanelImageAreas> image =
            PanelImageOf(doc, image_test::Modbus(), m_ui, image_test::FixtureFont());
        if (!image) {
            failure = "the image was not built: message "
                + std::to_string(m_ui.messages.empty() ? 0 : m_ui.messages.back().stringId) + " "
                + (m_ui.calls.empty() ? "" : m_ui.calls.back()) + "\n";
            return {};
        }
        return DeviceCommandsOf(image->header, image->main);
    }

    Opened Open(const Pc& pc, const std::string& file)
    {
        Opened opened;
        bool display = true;
        EXPECT_TRUE(pc.AsItsUser([&] { opened.read = ReadProject(*opened.doc, file, display); }));
        if (opened.read)
            opened.saved = ProjectFileBytes(*opened.doc, display).value_or("");
        opened.deviceFile = pc.DeviceFile();
        return opened;
    }

    Visit Travel(const Pc& pc, const std::string& file)
    {
        Visit visit;
        visit.first = Open(pc, file);
        if (visit.first.read)
            visit.commands = CommandsOf(*visit.first.doc, visit.imageFailure);
        visit.second = Open(pc, file);
        visit.reopened = Open(pc, visit.second.saved);
        return visit;
    }

    static std::string CaseHeader(const CarriedCase& c, const char* family)
    {
        std::ostringstream text;
        text << "case " << c.number << " of " << family << " (VX50_CARRIED_CASE=" << c.number << "):\n  home ("
             << (c.homeWritable ? "writable" : "read-only") << ", shaped: " << DescribeDifferences(c.homeShape)
             << "):\n"
             << DescribeTable(c.home) << "  away (" << (c.awayWritable ? "writable" : "read-only")
             << ", differs: " << DescribeDifferences(c.awayDifferences) << "):\n"
             << DescribeTable(c.away)
             << (c.awayHoldsEveryKind ? "" : "  (away lacks a kind: rules 1 and 2 hold at home only)\n")
             << (c.stored == StoredInterval::OfTheRecords ? "  (the file stores its records' 32-bit interval)\n" : "");
        return text.str();
    }

    // What a case's journey compares with: what home made and keeps.
    struct Journey {
        const CarriedCase& c;
        CVX50TextDoc original;
        std::string made; // as the case's writer stores it
        std::string own;  // as home saves it
        std::vector<std::string> commands;
        std::string homeFile;
        std::string awayFile;
        std::optional<Visit> firstAway;
        CarriedFindings& findings;
    };

    void Carry(const CarriedCase& c, const char* family, CarriedFindings& findings)
    {
        Journey journey{c, {}, {}, {}, {}, {}, {}, std::nullopt, findings};
        FillCarriedProject(journey.original, c);
        ASSERT_TRUE(m_home.Install(c.home, c.homeWritable));
        ASSERT_TRUE(m_away.Install(c.away, c.awayWritable));
        journey.homeFile = m_home.DeviceFile();
        journey.awayFile = m_away.DeviceFile();
        m_home.Enter();
        const std::optional<std::string> made = ProjectFileBytes(journey.original, true);
        ASSERT_TRUE(made) << CaseHeader(c, family);
        journey.own = *made;
        journey.made = StoredAs(c.stored, journey.original, *made);
        std::string failure;
        journey.commands = CommandsOf(journey.original, failure);
        ASSERT_EQ(failure, "") << CaseHeader(c, family);
        findings.BeginCase(c.number, c.home.size() + c.away.size() + RecordBindingsOf(journey.original).size(),
            CaseHeader(c, family));

        static const char* const kSteps[] = {"home, before any visit", "away, first visit", "home, back",
            "away, second visit"};
        std::string file = journey.made;
        for (int step = 0; step < 4; ++step) {
            const bool home = step % 2 == 0;
            Visit visit = Travel(home ? m_home : m_away, file);
            const std::string at = std::string("  at step ") + std::to_string(step) + " (" + kSteps[step] + "): ";
            if (!visit.first.read || !visit.second.read || !visit.reopened.read) {
                findings.Note(RuleOpens, at + "an open failed\n");
                break;
            }
            // On a PC that has no group of a record's kind, the record's
            // address cannot be bound (see the exceptions).
            if (c.awayHoldsEveryKind || home) {
                if (home)
                    CheckOwnBytes(journey, visit, at);
                CheckCommands(journey, visit, home ? journey.commands : AwayCommands(journey, *visit.first.doc), at);
            }
            // The second visit away takes the file of the first where home
            // saved its own bytes.
            const bool again = step == 3 && file == journey.made;
            if (!home)
                CheckAwayFile(journey, visit, again, at);
            CheckSaves(journey, visit, again, at);
            file = visit.second.saved;
            if (step == 1)
                journey.firstAway = std::move(visit);
        }
        findings.EndCase();
    }

    // The bytes of the project home saved (`own`) as a case's writer stores
    // them: with the interval of its records' last 32-bit group, where that
    // writer took it from the records.
    static std::string StoredAs(StoredInterval stored, const CVX50TextDoc& original, std::string own)
    {
        const AddressTable& table = original.AddressTable;
        int last = -1;
        for (const RecordBinding& binding : RecordBindingsOf(original))
            if (binding.groupIndex > last && table[static_cast<std::size_t>(binding.groupIndex)].elementType
                    == Word32ElementType)
                last = binding.groupIndex;
        if (stored == StoredInterval::OfTheRecords && last >= 0) {
            const bool two = table[static_cast<std::size_t>(last)].interval32 == 2;
            own[kFlagsByte] = static_cast<char>((own[kFlagsByte] & ~Interval2Flag) | (two ? Interval2Flag : 0));
        }
        return own;
    }

    // What the away PC's image of the project tells the device: home's,
    // but each 32-bit group of home's numbered as the group of the away
    // table that took its records does (the one holding their elements, or
    // the one the open entered them into).
    std::vector<std::string> AwayCommands(Journey& journey, const CVX50TextDoc& away)
    {
        CVX50TextDoc there = journey.original.CopyWithoutHistory();
        const std::vector<RecordBinding> home = RecordBindingsOf(journey.original);
        const std::vector<RecordBinding> bound = RecordBindingsOf(away);
        bool renumbered = false;
        for (std::size_t r = 0; r < home.size() && r < bound.size(); ++r) {
            if (home[r].groupIndex < 0 || bound[r].groupIndex < 0)
                continue;
            ElementGroup& group = there.AddressTable[static_cast<std::size_t>(home[r].groupIndex)];
            const int interval = away.AddressTable[static_cast<std::size_t>(bound[r].groupIndex)].interval32;
            if (group.elementType == Word32ElementType && group.interval32 != interval) {
                group.interval32 = interval;
                renumbered = true;
            }
        }
        std::string failure;
        return renumbered ? CommandsOf(there, failure) : journey.commands;
    }

    // Rule 1.
    static void CheckOwnBytes(Journey& journey, const Visit& visit, const std::string& at)
    {
        std::string broken;
        if (visit.first.saved != journey.own)
            broken +=
                "the save differs from home's first:\n" + RecordChanges(journey.original, *visit.first.doc, false);
        if (visit.reopened.deviceFile != journey.homeFile)
            broken += "home's device file changed:\n" + FileChanges(journey.homeFile, visit.reopened.deviceFile);
        if (!broken.empty())
            journey.findings.Note(RuleOwnBytes, at + broken);
    }

    // Rule 2.
    static void CheckCommands(
        Journey& journey, const Visit& visit, const std::vector<std::string>& expected, const std::string& at)
    {
        const bool pollsByAddress = journey.c.awayDifferences & OtherModes;
        const ::testing::AssertionResult same = pollsByAddress ? SamePolledCommands(visit.commands, expected)
                                                               : SameCommands(visit.commands, expected);
        if (!same)
            journey.findings.Note(RuleCommands, at + visit.imageFailure + same.message() + "\n"
                    + RecordChanges(journey.original, *visit.first.doc, true)
                    + GroupingChanges(journey.original, *visit.first.doc));
    }

    // Rule 3, away: home's file is rule 1's.
    static void CheckAwayFile(Journey& journey, const Visit& visit, bool again, const std::string& at)
    {
        const auto note = [&](const char* what, const std::string& before, const std::string& after) {
            journey.findings.Note(RuleDeviceFile, at + what + ":\n" + FileChanges(before, after));
        };
        if (again && visit.first.deviceFile != journey.firstAway->reopened.deviceFile)
            note("the first open changed the file again", journey.firstAway->reopened.deviceFile,
                visit.first.deviceFile);
        if (visit.second.deviceFile != visit.first.deviceFile)
            note("the second, unsaved, open changed the file", visit.first.deviceFile, visit.second.deviceFile);
        if (visit.reopened.deviceFile != visit.second.deviceFile)
            note("opening the save changed the file", visit.second.deviceFile, visit.reopened.deviceFile);
        if (!journey.c.awayWritable && visit.reopened.deviceFile != journey.awayFile)
            note("the read-only file changed", journey.awayFile, visit.reopened.deviceFile);
    }

    // Rule 4.
    static void CheckSaves(Journey& journey, const Visit& visit, bool again, const std::string& at)
    {
        const auto note = [&](const char* what, const Opened& before, const Opened& after) {
            if (after.saved != before.saved)
                journey.findings.Note(RuleSaves, at + what + ":\n" + RecordChanges(*before.doc, *after.doc, false));
        };
        note("the second open, of the file closed unsaved, saves otherwise", visit.first, visit.second);
        note("the save, opened again, saves otherwise", visit.second, visit.reopened);
        if (again)
            note("the second visit saves otherwise than the first", journey.firstAway->second, visit.second);
    }

    RecordingUserInterface m_ui;
};

} // namespace

// Rule 5: on one full table, eight times the records cost an open about
// eight times what they add to the open of no records, at home and away,
// not 64 times. The processor time of the best of four opens each, taken in
// turns so that a busy spell of the machine slows each size alike, and
// bounded by three times what growing in proportion gives. A loaded machine
// can still slow every open of one size (the eighth's part then comes out
// at nothing, or below): the measurement is taken again, up to three times,
// while a cost that grows faster fails each one.
TEST_F(CarriedProjectProperty, OpenCostGrowsLinearly)
{
    constexpr int kTable = 24;
    constexpr int kGrowth = 8;
    const std::array<CostCase, 3> sizes = {MakeCostCase(0, kTable), MakeCostCase(kTable / kGrowth, kTable),
        MakeCostCase(kTable, kTable)};
    for (const bool away : {false, true}) {
        double part = 0;
        double whole = 0;
        double none = 0;
        for (int attempt = 0; attempt < 3 && !(whole < 3 * kGrowth * part); ++attempt) {
            std::array<double, 3> best = {1e9, 1e9, 1e9};
            for (int run = 0; run < 4; ++run)
                for (std::size_t size = 0; size < sizes.size(); ++size) {
                    const CostCase& c = sizes[size];
                    ASSERT_TRUE(m_home.Install(away ? c.away : c.home, true));
                    CVX50TextDoc doc;
                    bool display = true;
                    bool read = false;
                    const double seconds = ThreadSecondsOf([&] { read = ReadProject(doc, c.project, display); });
                    best[size] = std::min(best[size], seconds);
                    ASSERT_TRUE(read);
                }
            none = best[0];
            part = best[1] - best[0];
            whole = best[2] - best[0];
        }
        EXPECT_LT(whole, 3 * kGrowth * part) << (away ? "away" : "home") << ": an open of no records costs "
                                             << none << " s; an eighth of the records add " << part << " s, all "
                                             << whole << " s";
    }
}

TEST_F(CarriedProjectProperty, OrdersSubsetsAndNames)
{
    RunFamily(CaseFamily::OrdersSubsetsAndNames, "OrdersSubsetsAndNames", 80);
}

TEST_F(CarriedProjectProperty, ModesAndIntervals)
{
    RunFamily(CaseFamily::ModesAndIntervals, "ModesAndIntervals", 80);
}

TEST_F(CarriedProjectProperty, FullTables)
{
    RunFamily(CaseFamily::FullTables, "FullTables", 40);
}

TEST_F(CarriedProjectProperty, EverythingAtOnce)
{
    RunFamily(CaseFamily::EverythingAtOnce, "EverythingAtOnce", 50);
}

// Home tables whose 32-bit groups number their words both ways, files that
// store the interval as each writer did, away tables that number them
// otherwise, lack them, or are full without a group of a kind.
TEST_F(CarriedProjectProperty, WritersAndIntervals)
{
    RunFamily(CaseFamily::WritersAndIntervals, "WritersAndIntervals", 48);
}
