// A project written to the panel emulated on a pseudo-terminal, read back
// in the window and edited in its property pages, then written again: what
// the panel gets is what the user built or chose.

#include "filesafety/FileIo.h"
#include "model/elements/CFuncKeyElement.h"
#include "pages/ui/CFuncKeyPropertyDlg.h"
#include "shell/ui/ProjectOpen.h"
#include "support/IsolatedSettings.h"
#include "support/PanelOnComPort.h"
#include "support/ScriptedEditor.h"
#include "support/TestFiles.h"
#include "transfer/PanelFrames.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <algorithm>
#include <array>

namespace {

constexpr QPoint KeyPlace{100, 100};
constexpr int ProjectStation = 7;

struct PanelEditor : ScriptedEditor {
    CFuncKeyPropertyDlg* Page() const { return View().FuncKeyPage; }
    QRadioButton* Radio(const char* text) const { return ButtonOf<QRadioButton>(Page(), QString::fromUtf8(text)); }
    QLineEdit* Station() const { return FieldOf<QLineEdit>(Page(), QStringLiteral("局号:")); }
    // The one element of the screen shown, as a function key.
    std::shared_ptr<CFuncKeyElement> Key() const
    {
        const ElementList& elements = document.GetWorkingElements();
        return elements.size() == 1 ? std::dynamic_pointer_cast<CFuncKeyElement>(elements.front().element) : nullptr;
    }
    // Write with the screens' descriptions, which the panel takes.
    void Write()
    {
        ui->shown.clear();
        ui->answers = {IdYes};
        frame->ExecuteCommand(Cmd::WritePanel);
        QCOMPARE(ui->shown.last(), QStringLiteral("写下位机完成!"));
    }
    // Read over the modified project, which is not saved.
    void Read()
    {
        ui->shown.clear();
        ui->answers = {IdNo};
        frame->ExecuteCommand(Cmd::ReadPanel);
        QCOMPARE(ui->shown.last(), QStringLiteral("读下位机成功!"));
    }
};

// Whether `area` holds `bytes` anywhere.
template <std::size_t N>
bool Holds(const std::vector<std::uint8_t>& area, const std::array<std::uint8_t, N>& bytes)
{
    return std::search(area.begin(), area.end(), bytes.begin(), bytes.end()) != area.end();
}

} // namespace

class ReadBackEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.IsValid());
        QVERIFY(m_port.Start(m_program.path()));
    }

    // A jump key carries no station in the panel's image: read back, it gets
    // the project's, as a new key does, and its image is the one written.
    // Changed into a coil key on its page it sends to the project's station,
    // never to every device on the line (station 0). A jump key that a
    // project file holds with station 0 gets the project's station too.
    void aReadJumpKeyChangedToACoilKeyTakesTheProjectsStation()
    {
        PanelEditor editor;
        editor.document.DefaultStation = ProjectStation; // as the device dialog sets it
        editor.document.ChosenStation = ProjectStation;
        editor.Place(Cmd::ToolFuncKey, KeyPlace);
        ClickButton(editor.Radio("画面跳转"));
        QCOMPARE(editor.Key()->GetAction(), int(CFuncKeyElement::ScreenJump));
        editor.Write();
        const std::vector<std::uint8_t> jumpImage = m_port.panel.StoredArea(kFirstMainBlock);

        editor.Read();
        QCOMPARE(editor.Key()->GetStation(), ProjectStation);
        editor.Write();
        QCOMPARE(m_port.panel.StoredArea(kFirstMainBlock), jumpImage);

        QTest::mouseClick(&editor.Canvas(), Qt::LeftButton, {}, KeyPlace + QPoint(4, 4));
        QCOMPARE(editor.VisiblePages(), std::vector<CPropertyDlg*>{editor.Page()});
        ClickButton(editor.Radio("设定线圈"));
        QCOMPARE(editor.Key()->GetAction(), int(CFuncKeyElement::SetCoil));
        QCOMPARE(editor.Key()->GetStation(), ProjectStation);
        QCOMPARE(editor.Station()->text(), QString::number(ProjectStation));
        editor.Write();
        const std::array<std::uint8_t, 6> setC0{ProjectStation, 5, 0, 0, 0xFF, 0};
        QVERIFY(Holds(m_port.panel.StoredArea(kFirstMainBlock), setC0));

        ClickButton(editor.Radio("画面跳转"));
        editor.Key()->SetStation(0); // as a read of an earlier version saved it
        ClickButton(editor.Radio("设定线圈"));
        QCOMPARE(editor.Key()->GetStation(), ProjectStation);
        QCOMPARE(editor.Station()->text(), QString::number(ProjectStation));
    }

    // A project of station 7, whose panel reads its control register there,
    // read in a program just started (default station 1): the jump key,
    // whose record names no station, takes the panel's, and so do keys
    // placed later. Changed into a coil key on its page it sends to station
    // 7, where the rest of the project goes, not to station 1.
    void aJumpKeyReadInAProgramOfAnotherStationTakesThePanels()
    {
        {
            PanelEditor writer;
            writer.document.DefaultStation = ProjectStation;
            writer.Place(Cmd::ToolFuncKey, KeyPlace);
            ClickButton(writer.Radio("画面跳转"));
            PanelSettings& panel = writer.document.Panel;
            panel.AutoScreenSwitch = 1;
            panel.ControlGroupName = "Register";
            panel.ControlElementName = "R10";
            panel.PanelStation = ProjectStation;
            writer.Write();
        }

        PanelEditor editor;
        QCOMPARE(editor.document.DefaultStation, 1);
        editor.Read();
        QCOMPARE(editor.Key()->GetStation(), ProjectStation);
        QCOMPARE(editor.document.DefaultStation, ProjectStation);

        QTest::mouseClick(&editor.Canvas(), Qt::LeftButton, {}, KeyPlace + QPoint(4, 4));
        ClickButton(editor.Radio("设定线圈"));
        QCOMPARE(editor.Station()->text(), QString::number(ProjectStation));
        editor.Write();
        const std::vector<std::uint8_t> main = m_port.panel.StoredArea(kFirstMainBlock);
        QVERIFY(Holds(main, std::array<std::uint8_t, 6>{ProjectStation, 5, 0, 0, 0xFF, 0}));
        QVERIFY(!Holds(main, std::array<std::uint8_t, 6>{1, 5, 0, 0, 0xFF, 0}));
    }

    // The display setting travels through project files alone: a project
    // read saves with a new project's, also after the open of a file that
    // cleared it.
    void aReadSavesTheDisplaySettingOfANewProject()
    {
        PanelEditor editor;
        editor.Write();
        QTemporaryDir folder;
        const QString cleared = folder.filePath("cleared.opf");
        editor.ui->files = {cleared};
        editor.frame->ExecuteCommand(Cmd::FileSave);
        std::string bytes = ReadTestFile(cleared.toStdString()).value_or("");
        QVERIFY(bytes.size() > 3);
        QCOMPARE(bytes[3] & 1, 1);
        bytes[3] = static_cast<char>(bytes[3] & ~1);
        QVERIFY(WriteFileAtomically(cleared.toStdString(), bytes));
        editor.ui->files = {cleared};
        QCOMPARE(OpenProjectWithDialog(*editor.frame), cleared);

        editor.Read();
        const QString read = folder.filePath("read.opf");
        editor.ui->files = {read};
        editor.frame->ExecuteCommand(Cmd::FileSave);
        const std::string saved = ReadTestFile(read.toStdString()).value_or("");
        QVERIFY(saved.size() > 3);
        QCOMPARE(saved[3] & 1, 1);
    }

private:
    IsolatedSettings m_settings{QStringLiteral("ReadBackEditTest")};
    QTemporaryDir m_program;
    PanelOnComPort m_port{6};
};

QTEST_MAIN(ReadBackEditTest)
#include "ReadBackEditTest.moc"
