/*
 * Tests cover the start-up pieces: the language list and saved language, the font table,
 * registered message numbers, the tool report block, worker slots, private fonts, command-line
 * options and the style sheet reader. Fixture tests create a main window to check how language
 * changes rebuild fonts and texts, and bus tests open separate D-Bus connections to act as other
 * processes exchanging broadcasts and copy data. The last group starts the built program as a
 * child process with an offscreen platform and temporary config and data homes, and checks its
 * screenshots, exit codes and error messages.
 */
#include "gui/app/main_wnd_fixture.h"

#include "gui/app/application.h"
#include "gui/app/font_table.h"
#include "gui/app/message_bus.h"
#include "gui/app/private_font.h"
#include "gui/app/registered_messages.h"
#include "gui/app/tool_report.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <sstream>

#include <sys/stat.h>

namespace v38 {
namespace {

TEST(LanguageList, ReadsTheEntriesAndFindsAnIdByPosition) {
    LanguageList list;
    ASSERT_TRUE(list.parse(kTestLanguageConfig));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.at(1).name, "English");
    EXPECT_EQ(list.at(1).file, "lan_en.xml");
    EXPECT_EQ(list.indexOfId(1031), 3);
    EXPECT_EQ(list.indexOfId(520), 0);
    // Comments are allowed; a broken entry keeps its position.
    ASSERT_TRUE(list.parse("// languages\n{\"Language\": [ 5, {\"Language_ID\": 7} ]}"));
    // The number 5 occupies slot 0 as an entry without fields, so the object with id 7 is found at
    // index 1.
    EXPECT_EQ(list.indexOfId(7), 1);
    // Empty text, a top-level array, a non-array Language value, truncated JSON and plain words
    // all fail, and a failed parse leaves the list empty.
    for (const char* bad : {"", "[]", "{\"Language\": 3}", "{\"Language\": [", "nonsense"})
        EXPECT_FALSE(list.parse(bad)) << bad;
    EXPECT_EQ(list.size(), 0);
    // Deep nesting is refused rather than followed: 100000 open brackets are rejected.
    std::string deep(100000, '[');
    EXPECT_FALSE(list.parse(deep));
}

TEST(LanguageSettings, TheSavedIdGivesTheIndexAndAnythingMissingGivesZero) {
    QTemporaryDir dir;
    const QString config = dir.path() + "/Language.config";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kTestLanguageConfig);
    file.close();

    // The settings file sits in a sub folder that does not exist yet; ensureExists creates both.
    LanguageSettings settings(dir.path() + "/sub/settings.conf");
    EXPECT_EQ(settings.readLanguageIndex(config), 0); // no file
    ASSERT_TRUE(settings.ensureExists());
    EXPECT_TRUE(QFile::exists(settings.path()));
    EXPECT_EQ(settings.readLanguageIndex(config), 0); // no value
    ASSERT_TRUE(settings.writeLanguageId(1031));
    EXPECT_EQ(settings.readLanguageIndex(config), 3);
    EXPECT_EQ(settings.readLanguageIndex(dir.path() + "/missing.config"), 0);
    // An id absent from the list gives index 0, yet readLanguageId still returns the raw 4242 that
    // was saved.
    ASSERT_TRUE(settings.writeLanguageId(4242));
    EXPECT_EQ(settings.readLanguageIndex(config), 0);
    int id = 0;
    EXPECT_TRUE(settings.readLanguageId(id));
    EXPECT_EQ(id, 4242);
}

TEST(FontTable, FacesFollowTheLanguageAndTheTableHasItsThirteenFonts) {
    struct Case {
        int index, current;
        const char* face;
    };
    // faceForLanguage takes the new index and the current one; index 3 coming from 1 yields an
    // empty face, and index 4 yields Verdana whether the current index is 15 or 2.
    for (const Case& c :
         {Case{0, -1, "汉仪菱心体简"}, Case{1, 0, "Verdana Unicode MS"}, Case{1, -1, "Verdana Unicode MS"},
          Case{3, 1, ""}, Case{15, 1, "Noto Sans Thai"}, Case{2, 3, "Noto Sans CJK TC Regular"},
          Case{4, 15, "Verdana Unicode MS"}, Case{4, 2, "Verdana Unicode MS"}})
        EXPECT_EQ(FontTable::faceForLanguage(c.index, c.current), QString::fromUtf8(c.face))
            << c.index << " " << c.current;

    FontTable table;
    // rebuild applies one family to every font; the table holds the default font plus thirteen
    // numbered ones.
    table.rebuild("Verdana Unicode MS");
    EXPECT_EQ(table.size(), 14); // the default font and thirteen by id
    struct Font {
        int id, size;
        bool bold, underline;
    };
    for (const Font& f : {Font{kDefaultFontId, 14, false, false}, Font{1, 14, false, true},
                          Font{3, 30, false, false}, Font{11, 28, false, false}, Font{50, 18, true, false}}) {
        EXPECT_EQ(table.font(f.id).pixelSize(), f.size) << f.id;
        EXPECT_EQ(table.font(f.id).bold(), f.bold) << f.id;
        EXPECT_EQ(table.font(f.id).underline(), f.underline) << f.id;
        EXPECT_EQ(table.font(f.id).families().first(), "Verdana Unicode MS");
    }
    EXPECT_EQ(table.font(12).pixelSize(), 14); // not in the table: the default font
}

TEST_F(MainWndTest, FirstStartAppliesLanguageZeroAndSwitchesRebuildFontsOnlyWhenTheFaceChanges) {
    createAndInit();
    EXPECT_EQ(window->currentLanguage(), 0);
    EXPECT_EQ(window->fonts().face(), "汉仪菱心体简");
    EXPECT_EQ(window->fonts().rebuildCount(), 1);
    LanguageSettings saved(dir.path() + "/settings.conf");
    int id = 0;
    ASSERT_TRUE(saved.readLanguageId(id));
    // The first start writes index 0's id, 2052, back to the settings file.
    EXPECT_EQ(id, 2052);

    window->sendMessage(wm::kLanguage, 1);
    EXPECT_EQ(window->currentLanguage(), 1);
    EXPECT_EQ(window->fonts().face(), "Verdana Unicode MS");
    EXPECT_EQ(window->fonts().rebuildCount(), 2);
    EXPECT_EQ(window->findControlAs<QLabel>("no_device_title")->text(), "No device connected");
    ASSERT_TRUE(saved.readLanguageId(id));
    EXPECT_EQ(id, 1033);

    // Index 3 after index 1 gives an empty face in the font table, so no rebuild happens and the
    // count stays at two.
    window->sendMessage(wm::kLanguage, 3);
    EXPECT_EQ(window->currentLanguage(), 3);
    EXPECT_EQ(window->fonts().rebuildCount(), 2);

    // The same index again, or one outside the list, changes nothing.
    debug.clear();
    // The success line a settings write prints must be absent, so none of these three messages
    // rewrote the settings.
    window->sendMessage(wm::kLanguage, 3);
    window->sendMessage(wm::kLanguage, 4);
    window->sendMessage(wm::kLanguage, -2);
    EXPECT_EQ(window->currentLanguage(), 3);
    EXPECT_FALSE(debugSaid("写成功"));
}

TEST_F(MainWndTest, ASavedLanguageIsAppliedAtStartAndAMissingListStillStarts) {
    // The saved id 1033 maps to index 1 through the language list, and the window starts with that
    // language's face.
    LanguageSettings(dir.path() + "/settings.conf").writeLanguageId(1033);
    createAndInit();
    EXPECT_EQ(window->currentLanguage(), 1);
    EXPECT_EQ(window->fonts().face(), "Verdana Unicode MS");

    // With the language config removed, a second window on its own settings file still finishes
    // init and falls back to index 0.
    QFile::remove(dir.path() + "/DefaultData/Language.config");
    auto other = std::make_unique<CMainWnd>(nullptr, LanguageSettings(dir.path() + "/other.conf"));
    ASSERT_TRUE(other->create());
    // initDone is checked only after the event loop has run once.
    QCoreApplication::processEvents();
    EXPECT_TRUE(other->initDone());
    EXPECT_EQ(other->currentLanguage(), 0);
}

TEST(RegisteredMessages, StringsGiveStableNumbersInTheRegisteredRange) {
    const AppMessages& messages = registerAppMessages();
    // Registering the same string again returns the number already given, here the application
    // instance message's.
    EXPECT_EQ(registerWindowMessage("V38 Device"), messages.appInstance);
    EXPECT_EQ(registeredMessageName(messages.lightControl), kLightControlMessage);
    std::set<unsigned> numbers{messages.appInstance,  messages.updateRelay,  messages.lightState,
                               messages.lightControl, messages.deviceReport, messages.audioRecord};
    numbers.insert(messages.hook.begin(), messages.hook.end());
    numbers.insert(messages.game.begin(), messages.game.end());
    // Twenty-nine distinct numbers: six single messages, nineteen hook messages and four game
    // messages, none sharing a number.
    EXPECT_EQ(numbers.size(), 6u + 19u + 4u);
    for (unsigned number : numbers)
        EXPECT_GE(number, 0xC000u);
    // The empty string is not registered and yields 0; an unknown name looks up to 0, and 0 has no
    // name.
    EXPECT_EQ(registerWindowMessage(""), 0u);
    EXPECT_EQ(lookupWindowMessage(kDeviceReportMessage), messages.deviceReport);
    EXPECT_EQ(lookupWindowMessage("sent by a stranger"), 0u);
    EXPECT_EQ(registeredMessageName(lookupWindowMessage("sent by a stranger")), "");
}

TEST(ToolReport, CarriesTheToolVersionAndTheDeviceKinds) {
    const QByteArray block = buildToolReport();
    ASSERT_EQ(block.size(), 1024);
    // Reads word i as four bytes, least significant first: bytes 02 00 00 00 give 2, since b runs
    // from 3 down to 0 and each shift moves the earlier bytes higher.
    auto word = [&block](int i) {
        uint32_t value = 0;
        for (int b = 3; b >= 0; --b)
            value = (value << 8) | static_cast<uint8_t>(block[i * 4 + b]);
        return value;
    };
    const std::vector<uint32_t> expected{2,      3, 0,      2,      4, 0x320F, 0x1000, 2, 0x320F,
                                         0x5055, 1, 0x320F, 0x1004, 3, 0x0C76, 0x1630, 7};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(word(static_cast<int>(i)), expected[i]) << i;
    // Past the seventeen listed words, the rest of the 256 words must all be zero.
    for (int i = static_cast<int>(expected.size()); i < 256; ++i)
        ASSERT_EQ(word(i), 0u) << i;
}

TEST(WorkerSlots, StartsInFreeSlotsAndStopsBySignalCancelAndJoin) {
    WorkerSlots workers;
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    // The blocking worker ignores its stop token and sleeps on the condition variable until cancel
    // sets the flag, so only the cancel callback can end it.
    auto blocking = [&](std::stop_token) {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return cancelled; });
    };
    auto cancel = [&] {
        std::lock_guard lock(mutex);
        cancelled = true;
        wake.notify_all();
    };
    EXPECT_TRUE(workers.start(WorkerSlots::kCaptureSlot, blocking, cancel));
    // A started slot refuses a second worker, and kSlotCount and -1 lie outside the slots.
    EXPECT_FALSE(workers.start(WorkerSlots::kCaptureSlot, blocking, cancel));
    EXPECT_FALSE(workers.start(WorkerSlots::kSlotCount, blocking, cancel));
    EXPECT_FALSE(workers.start(-1, blocking, cancel));
    std::atomic<bool> sawStop{false};
    // This worker has no cancel callback and ends only when a stop is requested on its token.
    EXPECT_TRUE(workers.start(WorkerSlots::kSyncLightSlot, [&](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawStop = true;
    }));
    // Both flags are set when stopAll returns, so it requests stop, calls cancel and waits for
    // both workers; the blocking one could not have ended otherwise.
    workers.stopAll();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(workers.isStarted(WorkerSlots::kCaptureSlot));
    // After stopAll, a start in slot 2 is refused as well.
    EXPECT_FALSE(workers.start(2, blocking, cancel));
}

TEST(PrivateFont, LoadsAFontFileAndSkipsAMissingOne) {
    QTemporaryDir dir;
    // Font paths are resolved under the resource folder, here an empty temporary one.
    setResourceDir(dir.path());
    PrivateFont missing;
    EXPECT_FALSE(missing.load("Font/Simplified_Chinese.ttf"));
    EXPECT_FALSE(missing.isLoaded());
    const QString system = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    // Runs only where the host has the Noto Sans file; it is copied under the Thai font's file
    // name and loaded from there.
    if (QFile::exists(system)) {
        QDir(dir.path()).mkdir("Font");
        ASSERT_TRUE(QFile::copy(system, dir.path() + "/Font/NotoSansThai-Regular.ttf"));
        PrivateFont font;
        EXPECT_TRUE(font.load("Font/NotoSansThai-Regular.ttf"));
        font.unload();
        EXPECT_FALSE(font.isLoaded());
    }
    // The Font folder exists only when the branch above ran, so otherwise the open fails and this
    // check is skipped; a file that is not a font fails to load.
    QFile junk(dir.path() + "/Font/junk.ttf");
    if (junk.open(QIODevice::WriteOnly)) {
        junk.write("not a font");
        junk.close();
        PrivateFont broken;
        EXPECT_FALSE(broken.load("Font/junk.ttf"));
    }
    // The resource folder is reset to the build's bin folder so later tests find the shipped
    // resources.
    setResourceDir(QStringLiteral(V38_BINARY_DIR "/bin"));
}

TEST(AppOptions, TheCommandLine) {
    AppOptions options;
    QString error;
    // Options take their value either as the next argument or after an equals sign.
    ASSERT_TRUE(parseAppOptions({"--simulate", "--screenshot", "/tmp/a.png"}, options, error));
    EXPECT_TRUE(options.simulate);
    EXPECT_EQ(options.screenshotPath, "/tmp/a.png");
    AppOptions list;
    ASSERT_TRUE(parseAppOptions({"--simulate=keyboard,mouse", "--screenshot=x.png"}, list, error));
    EXPECT_EQ(list.simulateList, "keyboard,mouse");
    EXPECT_EQ(list.screenshotPath, "x.png");
    AppOptions kept;
    // --sim-state needs --simulate, in either order, as the next call shows.
    ASSERT_TRUE(parseAppOptions({"--simulate", "--sim-state", "/tmp/state"}, kept, error));
    EXPECT_EQ(kept.simStateFolder, "/tmp/state");
    ASSERT_TRUE(parseAppOptions({"--sim-state=s", "--simulate=mouse"}, kept, error));
    EXPECT_EQ(kept.simStateFolder, "s");
    AppOptions slow;
    // Latency is given in milliseconds and stored in microseconds: 1.5 becomes 1500.
    ASSERT_TRUE(parseAppOptions({"--simulate", "--latency", "1.5"}, slow, error));
    EXPECT_EQ(slow.latencyMicroseconds, 1500);
    ASSERT_TRUE(parseAppOptions({"--latency=2", "--simulate=mouse"}, slow, error));
    EXPECT_EQ(slow.latencyMicroseconds, 2000);
    AppOptions version;
    ASSERT_TRUE(parseAppOptions({"--version"}, version, error));
    EXPECT_TRUE(version.version);
    // Missing or empty values, an unknown option, --sim-state or --latency without --simulate, and
    // a latency below 0, above 10000 or not a number are all refused, each with an error text.
    for (const QStringList& bad :
         {QStringList{"--screenshot"}, QStringList{"--bogus"}, QStringList{"--screenshot="},
          QStringList{"--simulate="}, QStringList{"--simulate= "}, QStringList{"--sim-state", "/tmp/state"},
          QStringList{"--simulate", "--sim-state"}, QStringList{"--simulate", "--sim-state="},
          QStringList{"--latency", "1"}, QStringList{"--simulate", "--latency"},
          QStringList{"--simulate", "--latency", "-1"}, QStringList{"--simulate", "--latency=10001"},
          QStringList{"--simulate", "--latency", "fast"}}) {
        AppOptions rejected;
        EXPECT_FALSE(parseAppOptions(bad, rejected, error)) << bad.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // The usage text must name each option with its argument word and mention the data folder and
    // the doctor command.
    std::ostringstream usage;
    printAppUsage(usage);
    for (const char* word : {"--screenshot FILE", "--sim-state DIR", "--latency MS", "--version",
                             "share/v38-device", "v38ctl doctor"}) {
        EXPECT_NE(usage.str().find(word), std::string::npos) << word;
    }
}

TEST(StyleSheet, OnlyABoundedRegularFileIsRead) {
    QTemporaryDir dir;
    const QString small = dir.path() + "/style.qss";
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("QWidget { color: #e8eaf0; }");
    file.close();
    QString sheet, problem;
    ASSERT_TRUE(readStyleSheet(small, sheet, problem));
    EXPECT_EQ(sheet, "QWidget { color: #e8eaf0; }");

    const QString huge = dir.path() + "/huge.qss";
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit is refused, with a message saying so and the sheet emptied.
    big.write(QByteArray(static_cast<qsizetype>(kMaxStyleSheetBytes) + 1, ' '));
    big.close();
    EXPECT_FALSE(readStyleSheet(huge, sheet, problem));
    EXPECT_TRUE(problem.contains("larger than")) << problem.toStdString();
    EXPECT_TRUE(sheet.isEmpty());

    // A FIFO would block start-up until a writer came.
    const QString fifo = dir.path() + "/fifo.qss";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(readStyleSheet(fifo, sheet, problem));
    EXPECT_TRUE(problem.contains("not a readable file"));
    // A missing file fails with an empty problem text, so it is not reported as an error.
    EXPECT_FALSE(readStyleSheet(dir.path() + "/missing.qss", sheet, problem));
    EXPECT_TRUE(problem.isEmpty());
}

TEST(LanguageSettings, TheReadmeNamesTheFileTheProgramWrites) {
    // The default constructor places the settings under the user config folder, and the README
    // must name the same path.
    const QString path = LanguageSettings().path();
    EXPECT_TRUE(path.endsWith("/V38 Device/V38 Device.ini")) << path.toStdString();
    QFile readme(QStringLiteral(V38_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readme.readAll().contains("~/.config/V38 Device/V38 Device.ini"));
}

TEST_F(MainWndTest, ABrokenLanguageFileFallsBackToTheOtherLanguage) {
    // The Chinese entry's file does not exist, so index 0 stays selected while the English texts
    // are shown.
    writeLanguageConfig(R"({ "Language": [
        { "Language_name": "简体中文", "Language_file": "missing.xml", "Language_ID": 2052 },
        { "Language_name": "English", "Language_file": "lan_en.xml", "Language_ID": 1033 } ] })");
    createAndInit();
    EXPECT_EQ(window->currentLanguage(), 0);
    EXPECT_EQ(window->findControlAs<QLabel>("no_device_title")->text(), "No device connected");
}

TEST_F(MainWndTest, ALanguageFileIsAPlainNameInsideTheSkin) {
    // The second entry climbs out of the skin folder and back to the English file: followed, it would
    // load; refused, the first other language that loads (Chinese) is shown.
    writeLanguageConfig(R"({ "Language": [
        { "Language_name": "简体中文", "Language_file": "lan_cn.xml", "Language_ID": 2052 },
        { "Language_name": "English", "Language_file": "../skin/lan_en.xml", "Language_ID": 1033 } ] })");
    createAndInit();
    const QString chinese = window->findControlAs<QLabel>("no_device_title")->text();
    // The label's Chinese text differs from its object name, which is what an untranslated label
    // would show.
    EXPECT_NE(chinese, "no_device_title");
    window->sendMessage(wm::kLanguage, 1);
    EXPECT_EQ(window->currentLanguage(), 1);
    // Index 1 becomes current, but its refused path leaves the Chinese texts shown and logs the
    // refusal.
    EXPECT_EQ(window->findControlAs<QLabel>("no_device_title")->text(), chinese);
    EXPECT_TRUE(debugSaid("language file refused: ../skin/lan_en.xml"));
}

// The bus tests run on the private session bus the test command starts.
class BusTest : public MainWndTest {
protected:
    // Bus tests are skipped when no session bus is connected.
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        MainWndTest::SetUp();
    }
    // A second connection stands for another process.
    static QDBusConnection otherProcess(const QString& name) {
        // Each name opens a separate connection with its own unique bus name, so one test can act
        // as several processes.
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }
    static void waitFor(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        // Polls for up to five seconds, with qWait letting the event loop deliver D-Bus messages
        // between checks.
        while (!done() && timer.elapsed() < 5000)
            QTest::qWait(5);
    }
};

TEST_F(BusTest, TheSecondInstanceAsksTheFirstToComeToTheFront) {
    // A name of the test's own: other tests may run the program on the same bus meanwhile.
    const QString name = QStringLiteral("org.v38device.Test%1").arg(QCoreApplication::applicationPid());
    auto first = std::make_unique<MessageBus>(otherProcess("first"), nullptr, name);
    auto second = std::make_unique<MessageBus>(otherProcess("second"), nullptr, name);
    // Only the first connection gets the application name; the second is refused while the first
    // holds it.
    ASSERT_TRUE(first->claimApplicationName());
    EXPECT_FALSE(second->claimApplicationName());
    std::vector<std::tuple<QString, qint64, qint64>> received;
    QObject::connect(first.get(), &MessageBus::messageReceived,
                     [&](const QString& m, qint64 w, qint64 l) { received.emplace_back(m, w, l); });
    ASSERT_TRUE(second->broadcast(kAppInstanceMessage, 0, 1));
    const auto expected = std::make_tuple(kAppInstanceMessage, qint64(0), qint64(1));
    waitFor([&] { return std::find(received.begin(), received.end(), expected) != received.end(); });
    EXPECT_NE(std::find(received.begin(), received.end(), expected), received.end());
    // Destroying the first bus object releases the name; its named connection is closed only after
    // that object is gone.
    first.reset();
    EXPECT_TRUE(second->claimApplicationName()); // the name is free again
    QDBusConnection::disconnectFromBus("first");
    second.reset();
    QDBusConnection::disconnectFromBus("second");
}

TEST_F(BusTest, TheDeviceReportGoesToTheWorkToolAsCopyData) {
    MessageBus own(otherProcess("app"), nullptr);
    window = std::make_unique<CMainWnd>(&own, LanguageSettings(dir.path() + "/bus.conf"));
    createAndInit();
    MessageBus tool(otherProcess("worktool"), nullptr);
    // The tool claims the peer name the window sends its report to.
    ASSERT_TRUE(tool.claimPeerName("WorkTool"));
    std::vector<std::pair<quint32, QByteArray>> blocks;
    QObject::connect(&tool, &MessageBus::copyDataReceived,
                     [&](qint64, quint32 kind, const QByteArray& data) { blocks.emplace_back(kind, data); });
    // A peer asks by broadcasting the report message; the window answers the tool.
    MessageBus asker(otherProcess("asker"), nullptr);
    ASSERT_TRUE(asker.broadcast(kDeviceReportMessage, 0, 0));
    waitFor([&] { return !blocks.empty(); });
    // A program started by another test on the same bus may answer as well; every answer is the report.
    ASSERT_FALSE(blocks.empty());
    for (const auto& [kind, block] : blocks) {
        EXPECT_EQ(kind, kToolReportDataKind);
        EXPECT_EQ(block, buildToolReport());
    }
    // The window holds a pointer to own, so it is reset here before own is destroyed.
    window.reset();
}

// The program itself, as a user starts it.
class ProgramTest : public BusTest {};

class ScreenshotTest : public ProgramTest {
protected:
    // The program's screenshot with these virtual devices ("" for all of them).
    QImage screenshot(const QString& devices) {
        const QString png = dir.path() + "/shot.png";
        QFile::remove(png);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform needs no display, and a config home in the test folder keeps the
        // run apart from the user's settings.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        program.setProcessEnvironment(env);
        program.start(V38_DEVICE_PATH,
                      {devices.isEmpty() ? QStringLiteral("--simulate") : "--simulate=" + devices,
                       "--screenshot", png});
        EXPECT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        return QImage(png);
    }
};

TEST_F(ScreenshotTest, TheScreenshotIsTheLaidOutWindow) {
    QImage image = screenshot("");
    ASSERT_FALSE(image.isNull());
    // The size is compared in device-independent pixels, with the device pixel ratio divided out.
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(1000, 640));
    // The title bar's background, and the accent bar of the selected device in the device column.
    EXPECT_EQ(image.pixelColor(400, 10).name(), "#15171c");
    bool accent = false;
    // Scans the device column for the accent colour; any single pixel with it passes.
    for (int y = 60; y < 420 && !accent; y += 2)
        for (int x = 0; x < 200 && !accent; ++x)
            accent = image.pixelColor(x, y).name() == "#19c3ff";
    EXPECT_TRUE(accent);
    // The keyboard's battery panel under the device column shows its charge bar.
    bool charge = false;
    for (int y = 420; y < 500 && !charge; ++y)
        for (int x = 0; x < 200 && !charge; ++x)
            charge = image.pixelColor(x, y).name() == "#3ddc84";
    EXPECT_TRUE(charge);
}

TEST_F(ScreenshotTest, TheVirtualDevicesKeepTheirMemoryInTheStateFolder) {
    const QString state = dir.path() + "/state";
    auto ctl = [&state](const QStringList& args) {
        QProcess tool;
        tool.start(V38_CTL_PATH, QStringList{"--simulate", "--sim-state", state} + args);
        EXPECT_TRUE(tool.waitForFinished(10000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput());
    };
    // Bytes past the keyboard's eight mode records, which the window never writes.
    ctl({"raw", "keyboard", "write-settings", "0xFB", "a1a2a3"});

    // Each start runs the window with the given state folder until its screenshot is written and
    // it exits; the data home is kept in the test folder too.
    auto start = [this](const QString& folder) {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        program->setProcessEnvironment(env);
        program->start(V38_DEVICE_PATH,
                       {"--simulate", "--sim-state", folder, "--screenshot", dir.path() + "/x.png"});
        EXPECT_TRUE(program->waitForFinished(30000));
        return program;
    };
    std::unique_ptr<QProcess> window = start(state);
    EXPECT_EQ(window->exitCode(), 0);
    EXPECT_FALSE(window->readAllStandardError().contains("--sim-state"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/x.png"));
    // The window started from what the tool wrote and saved it again at its end.
    EXPECT_EQ(ctl({"raw", "keyboard", "read-settings", "0xFB", "3"}), "read-settings: 1\n  0000: a1 a2 a3\n");

    // A file given as the state folder is refused with exit code 2 and a message naming the path.
    std::unique_ptr<QProcess> refused = start(dir.path() + "/x.png");
    EXPECT_EQ(refused->exitCode(), 2);
    const QString err = QString::fromLocal8Bit(refused->readAllStandardError());
    EXPECT_TRUE(err.contains("v38-device: --sim-state " + dir.path() + "/x.png: not a folder\n"))
        << err.toStdString();
}

TEST_F(ScreenshotTest, AScreenshotThatCannotBeWrittenSaysWhy) {
    // Neither a folder nor a file in a missing folder can be written; each gives exit code 1 and
    // the reason after the path.
    for (const QString& target : {dir.path(), dir.path() + "/missing/shot.png"}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        program.setProcessEnvironment(env);
        program.start(V38_DEVICE_PATH, {"--simulate=keyboard", "--screenshot", target});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(err.contains("v38-device: cannot write the screenshot to " + target + ": "))
            << err.toStdString();
    }
}

TEST_F(ScreenshotTest, WithNoDeviceTheNoticeFillsThePageAndTheWindowKeepsItsLayoutSize) {
    // A receiver whose mouse is not linked: its device page exists, but no entry is visible.
    const QImage image = screenshot("mouse-receiver");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(1000, 640));
    // The notice reaches down to the page's margin, with no device page under it.
    const qreal ratio = image.devicePixelRatio();
    // Points are scaled by the ratio, since pixelColor takes physical pixel positions.
    for (int y : {100, 400, 600})
        EXPECT_EQ(image.pixelColor(QPoint(600, y) * ratio).name(), "#1a1c22") << y;
}

TEST_F(ProgramTest, ASecondStartTellsTheFirstAndEnds) {
    MessageBus first(otherProcess("running"), nullptr);
    // This connection holds the application name, so the started program runs as the second
    // instance.
    ASSERT_TRUE(first.claimApplicationName());
    std::vector<std::tuple<QString, qint64, qint64>> received;
    QObject::connect(&first, &MessageBus::messageReceived,
                     [&](const QString& m, qint64 w, qint64 l) { received.emplace_back(m, w, l); });
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    program.setProcessEnvironment(env);
    // The program exits 0 after broadcasting the instance message with the values 0 and 1.
    program.start(V38_DEVICE_PATH, {"--simulate"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    // Other programs on the bus broadcast too; the instance message must be among what arrived.
    const auto expected = std::make_tuple(kAppInstanceMessage, qint64(0), qint64(1));
    waitFor([&] { return std::find(received.begin(), received.end(), expected) != received.end(); });
    EXPECT_NE(std::find(received.begin(), received.end(), expected), received.end());
}

TEST(Program, HelpAndBadOptions) {
    QProcess help;
    help.start(V38_DEVICE_PATH, {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    // --help exits 0 and its text names --simulate.
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--simulate"));
    QProcess bad;
    // An unknown option ends with exit code 2.
    bad.start(V38_DEVICE_PATH, {"--frobnicate"});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 2);
}

} // namespace
} // namespace v38
