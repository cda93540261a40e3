// Texts are the bytes the file holds, GBK or not: a project opens, saves and
// opens again with every text byte for byte, a lead byte with nothing after
// it or a lead byte before a byte that is no trail byte included.
#include "base/ProgramPaths.h"
#include "base/ShortText.h"
#include "devices/DeviceKeys.h"
#include "model/CVX50TextDoc.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/projectfile/ProjectFile.h"
#include "model/projectfile/ProjectSections.h"
#include "support/AlarmFixtures.h"
#include "support/RecordingUserInterface.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

class SavedTextBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        SetProgramFolder(m_folder.path().toStdString());
        QDir().mkpath(QString::fromStdString(DeviceFolder()));
    }

    RecordingUserInterface ui;
    QTemporaryDir m_folder;
};

// Every text a project file holds, in file order: the device name, each
// screen's description and its elements' texts, the alarm texts.
std::vector<std::string> TextsOf(const CVX50TextDoc& doc)
{
    std::vector<std::string> texts{doc.DeviceName};
    for (const ScreenRecord& screen : doc.Screens) {
        texts.push_back(screen.Description);
        for (const ElementRef& ref : screen.Elements) {
            if (const auto* text = dynamic_cast<const CTextElement*>(ref.element.get())) {
                if (!text->IsDynamic())
                    texts.push_back(text->GetText());
                for (int k = 0; text->IsDynamic() && k < text->GetEntryCount(); ++k)
                    texts.push_back(text->GetStateText(k));
            } else if (const auto* reg = dynamic_cast<const CRegisterElement*>(ref.element.get())) {
                texts.push_back(reg->GetPreviewText());
            }
        }
    }
    for (const AlarmSegment& segment : doc.AlarmSegments)
        for (int k = 0; k < segment.AlarmCount(); ++k)
            texts.push_back(segment.Entries[static_cast<std::size_t>(k)].Text);
    return texts;
}

// Makes texts of up to a field's bytes from GBK characters, ASCII, a zero,
// lead bytes before bytes that are no trail byte (0x20, 0x7F, 0xFF), bytes
// that start no character (0x80, 0xFF) and lone lead bytes, and ends half of
// them in a lead byte.
class TextMaker {
public:
    explicit TextMaker(unsigned seed) : m_random(seed) {}

    std::string Text(std::size_t maxBytes, bool zeroAllowed = true, bool emptyAllowed = true)
    {
        static constexpr std::string_view pieces[] = {"A", "7", " ", "\xB0\xA1", "\xD6\xD0", "\x81\x40", "\x81\x20",
                                                      "\xFE\x7F", "\xB0\xFF", "\x80", "\xFF", "\x81", "\xFE",
                                                      std::string_view("\0", 1)};
        const std::size_t target = Below(maxBytes + 1);
        std::string text;
        while (text.size() < target) {
            const std::string_view piece = pieces[Below(std::size(pieces))];
            if (text.size() + piece.size() > target || (!zeroAllowed && piece.find('\0') != piece.npos))
                text.push_back('a');
            else
                text.append(piece);
        }
        if (!text.empty() && Below(2) == 0)
            text.back() = static_cast<char>(0x81 + Below(0xFE - 0x81 + 1));
        if (text.empty() && !emptyAllowed)
            text = "\x81";
        return text;
    }

    std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random); }

private:
    std::mt19937 m_random;
};

template <class Element>
std::shared_ptr<Element> Numbered(Element* raw, int number)
{
    std::shared_ptr<Element> element(raw);
    element->SetSize(16, 16);
    element->Number = static_cast<std::uint16_t>(number);
    return element;
}

// A project whose every text field holds a text of `make`; the texts the
// file is to keep are appended to `texts` in TextsOf's order. One static and
// one dynamic text of each screen are built as a panel read builds them.
void FillWithTexts(CVX50TextDoc& doc, TextMaker& make, std::vector<std::string>& texts)
{
    std::string device;
    while (device.empty() || !IsSafeDeviceName(device) || IsBuiltInDeviceName(device))
        device = make.Text(16, false, false);
    doc.DeviceName = device;
    doc.ProtocolLibraryName = "ModBus Slave.dll";
    doc.TableEditable = 1;
    doc.AddressTable = {WordBitGroup("M", 16, 0x10)};
    texts.push_back(device);

    doc.Screens.clear();
    for (int number = 1; number <= 2; ++number) {
        ScreenRecord screen;
        screen.Number = number;
        screen.UpKeyScreen = screen.DownKeyScreen = number;
        // A description ends at its first zero byte.
        screen.Description = make.Text(60, false);
        texts.push_back(screen.Description);

        auto typed = Numbered(new CTextElement(0), 1);
        typed->SetText(make.Text(40, true, false));
        texts.push_back(typed->GetText());
        auto entries = Numbered(new CTextElement(1), 1);
        for (int k = 0; k < 3; ++k) {
            entries->AddState(make.Text(DynTextEntry::kMaxTextBytes), std::to_string(k));
            texts.push_back(entries->GetStateText(k));
        }
        auto reg = Numbered(new CRegisterElement, 1);
        reg->SetPreviewText(make.Text(CRegisterElement::kMaxPreviewBytes));
        texts.push_back(reg->GetPreviewText());

        CTextElement::PanelRecord readStatic;
        readStatic.texts = {make.Text(40, true, false)};
        texts.push_back(readStatic.texts.front());
        auto panelStatic = Numbered(new CTextElement(0), 2);
        panelStatic->LoadFromPanelRecord(doc, readStatic);
        CTextElement::PanelRecord readDynamic;
        readDynamic.groupIndex = 0xFF;
        for (int k = 0; k < 2; ++k) {
            readDynamic.texts.push_back(make.Text(DynTextEntry::kMaxTextBytes));
            readDynamic.values.push_back(k);
            texts.push_back(readDynamic.texts.back());
        }
        auto panelDynamic = Numbered(new CTextElement(1), 2);
        panelDynamic->LoadFromPanelRecord(doc, readDynamic);

        screen.Elements = {{KindText, typed}, {KindText, entries}, {KindRegister, reg}, {KindText, panelStatic},
                           {KindText, panelDynamic}};
        doc.Screens.push_back(std::move(screen));
    }
    doc.CurrentScreenNumber = 1;
    doc.WorkingElements = doc.Screens[0].Elements;

    std::vector<std::string> alarms;
    for (int k = 0; k < 4; ++k)
        alarms.push_back(make.Text(AlarmEntry::kMaxTextBytes));
    texts.insert(texts.end(), alarms.begin(), alarms.end());
    doc.AlarmSegments = {AlarmSegmentOf(doc.AddressTable.front(), 0, alarms)};
}

} // namespace

// The reported case: a static text of lone lead bytes, or ending in one,
// stays on its screen through any number of saves and opens.
TEST_F(SavedTextBytes, StaticTextOfALeadByteStaysThroughSavesAndOpens)
{
    for (const std::string text : {"\x81", "\xFE", "ab\x81", "\xB0\xA1\xB0", "\x81\x20"}) {
        ByteWriter out;
        WriteProjectHeader(out);
        out.U8(DisplaySettingFlag);
        out.U16Le(1);
        out.U8(3);
        WriteShortText(out, "");
        out.U8(0); // no embedded table
        out.U16Be(0); // screen 1, no description
        out.U8(0);
        out.U16Le(1);
        out.U16Le(1);
        out.U16Le(1);
        out.U8(1); // one element
        out.U8(0);
        out.U8(KindText);
        out.U8(0); // static
        out.Bytes(std::string("\x00\x00\x08\x10\x00", 5)); // x, y, width, height, flags
        out.U16Be(static_cast<std::uint16_t>(text.size()));
        out.Bytes(text);
        out.U8(0);
        out.U16Le(1);
        CVX50TextDoc fresh;
        WriteProjectWideSections(out, fresh);
        const std::string file = out.Take();

        std::string bytes = file;
        std::optional<std::string> firstSave;
        for (int round = 0; round < 3; ++round) {
            CVX50TextDoc doc;
            bool display = true;
            ASSERT_TRUE(ReadProject(doc, bytes, display));
            ASSERT_EQ(doc.Screens.at(0).Elements.size(), 1u) << "open " << round << " of " << text;
            const auto* read = dynamic_cast<const CTextElement*>(doc.Screens[0].Elements[0].element.get());
            ASSERT_TRUE(read);
            EXPECT_EQ(read->GetText(), text);
            const std::optional<std::string> saved = ProjectFileBytes(doc, display);
            ASSERT_TRUE(saved);
            if (firstSave) {
                EXPECT_EQ(*saved, *firstSave) << "save " << round << " of " << text;
            }
            firstSave = saved;
            bytes = *saved;
        }
    }
}

// Random texts in every field, as typed and as a panel read builds them:
// the first save opens to the same texts, byte for byte, and saves to the
// same bytes again.
TEST_F(SavedTextBytes, EveryTextFieldKeepsItsBytesThroughSaveAndOpen)
{
    TextMaker make(41);
    for (int round = 0; round < 150; ++round) {
        CVX50TextDoc doc;
        std::vector<std::string> texts;
        FillWithTexts(doc, make, texts);
        ASSERT_EQ(TextsOf(doc), texts) << "round " << round;

        const std::optional<std::string> saved = ProjectFileBytes(doc, true);
        ASSERT_TRUE(saved);
        CVX50TextDoc opened;
        bool display = true;
        ASSERT_TRUE(ReadProject(opened, *saved, display)) << "round " << round;
        ASSERT_EQ(TextsOf(opened), texts) << "round " << round;
        const std::optional<std::string> savedAgain = ProjectFileBytes(opened, display);
        ASSERT_TRUE(savedAgain);
        ASSERT_EQ(*savedAgain, *saved) << "round " << round;
    }
}
