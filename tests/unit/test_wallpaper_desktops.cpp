// Setting the wallpaper through the real desktop tools: gsettings with dconf and xfconf-query
// on a private session bus, with a throw-away home, and hsetroot on a private Xvfb screen.
// The tools are installed by the setup: a missing one fails the test.
#include <gtest/gtest.h>

#include <map>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/AppError.h"
#include "platform/Wallpaper.h"
#include "services/sysdocs/SysDocs.h"

namespace {

using mrl::DesktopKind;

TEST(WallpaperDesktop, IsTakenFromTheSessionNames) {
    struct Case {
        const char* current;
        const char* session;
        DesktopKind kind;
    };
    const Case cases[] = {
        {"GNOME", "", DesktopKind::Gnome},
        {"ubuntu:GNOME", "ubuntu", DesktopKind::Gnome},
        {"Budgie:GNOME", "", DesktopKind::Gnome},
        {"KDE", "plasmawayland", DesktopKind::Kde},
        {"XFCE", "xfce", DesktopKind::Xfce},
        {"MATE", "", DesktopKind::Mate},
        {"X-Cinnamon", "cinnamon", DesktopKind::Cinnamon},
        {"", "plasma", DesktopKind::Kde},
        {"", "mate", DesktopKind::Mate},
        {"", "xubuntu-xfce", DesktopKind::Xfce},
        {"Openbox", "openbox", DesktopKind::OtherX11},
        {"", "", DesktopKind::OtherX11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " / " << c.session);
        EXPECT_EQ(mrl::desktopKind(c.current, c.session), c.kind);
    }
}

// The environment variables the desktop tools look at, set for one test and put back after.
class ScopedEnvironment {
public:
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    void set(const QByteArray& name, const QByteArray& value) {
        if (!saved_.count(name))
            saved_[name] = qEnvironmentVariableIsSet(name.constData()) ? qgetenv(name.constData())
                                                                       : QByteArray();
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }

private:
    std::map<QByteArray, QByteArray> saved_;
};

// A private home and session bus, as a desktop session has: dconf-service and xfconfd are
// started on it by D-Bus activation with this home, and end with the bus.
class DesktopSession : public testing::Test {
protected:
    void SetUp() override {
        const QByteArray home = QFile::encodeName(home_.path());
        env_.set("HOME", home);
        env_.set("XDG_CONFIG_HOME", home + "/.config");
        env_.set("XDG_DATA_HOME", home + "/.local/share");
        env_.set("XDG_CACHE_HOME", home + "/.cache");
        env_.set("XDG_RUNTIME_DIR", home);
        env_.set("DISPLAY", QByteArray());
        env_.set("DESKTOP_SESSION", QByteArray());
        env_.set("GSETTINGS_BACKEND", QByteArray());
        env_.set("DBUS_SESSION_BUS_ADDRESS", QByteArray());
        ASSERT_FALSE(QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            << "dbus-daemon is missing: run scripts/setup.sh";
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(bus_.waitForReadyRead(10000)) << "the session bus did not start";
        env_.set("DBUS_SESSION_BUS_ADDRESS", bus_.readLine().trimmed());
        QImage photo(64, 48, QImage::Format_RGB888);
        photo.fill(Qt::red);
        photoPath_ = home_.filePath("photo.bmp");
        ASSERT_TRUE(photo.save(photoPath_, "BMP"));
    }
    void TearDown() override {
        bus_.terminate();
        bus_.waitForFinished(5000);
    }

    // Output of a tool run in this session, without the line break.
    static QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(10000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static QString gsetting(const QString& schema, const QString& key) {
        QString printed = run("gsettings", {"get", schema, key});
        return printed.mid(1, printed.size() - 2); // the quotes of GVariant text
    }
    QString wallpaperFile() const { return home_.path() + "/.local/share/backgrounds/mrlWall.bmp"; }
    // The file a stored value names, whichever spelling it uses.
    static QString namedFile(const QString& value) {
        return QDir::cleanPath(value.startsWith("file:") ? QUrl(value).toLocalFile() : value);
    }

    QTemporaryDir home_;
    ScopedEnvironment env_;
    QProcess bus_;
    QString photoPath_;
};

// Every gsettings desktop: the picture key names the file with each mode's layout, and a
// repeated call stores a different value for the same file, so the desktop reloads it.
TEST_F(DesktopSession, GsettingsDesktopsKeepThePictureAndLayout) {
    struct Desktop {
        const char* name;
        QString schema;
        QStringList pictureKeys;
    };
    const Desktop desktops[] = {
        {"GNOME", "org.gnome.desktop.background", {"picture-uri", "picture-uri-dark"}},
        {"MATE", "org.mate.background", {"picture-filename"}},
        {"X-Cinnamon", "org.cinnamon.desktop.background", {"picture-uri"}},
    };
    const char* options[] = {"centered", "wallpaper", "stretched", "scaled"};
    for (const Desktop& desktop : desktops) {
        SCOPED_TRACE(desktop.name);
        env_.set("XDG_CURRENT_DESKTOP", desktop.name);
        QString previous;
        for (int mode = 1; mode <= 4; ++mode) {
            SCOPED_TRACE(mode);
            ASSERT_TRUE(SysDocs::SetDesktopWallpaper(photoPath_, mrl::WallpaperMode(mode)));
            EXPECT_EQ(gsetting(desktop.schema, "picture-options"), options[mode - 1]);
            const QString stored = gsetting(desktop.schema, desktop.pictureKeys[0]);
            EXPECT_EQ(namedFile(stored), wallpaperFile());
            EXPECT_NE(stored, previous);
            for (const QString& key : desktop.pictureKeys)
                EXPECT_EQ(gsetting(desktop.schema, key), stored) << key.toStdString();
            previous = stored;
        }
    }
}

// Xfce: every monitor and workspace xfdesktop has made gets the picture and the style; a
// channel without any gets the first workspace of each screen.
TEST_F(DesktopSession, XfceSetsEveryBackdrop) {
    env_.set("XDG_CURRENT_DESKTOP", "XFCE");
    const QString made[] = {"/backdrop/screen0/monitorHDMI-1/workspace0/last-image",
                            "/backdrop/screen0/monitorHDMI-1/workspace1/last-image",
                            "/backdrop/screen0/monitoreDP-1/workspace0/last-image"};
    for (const QString& property : made)
        run("xfconf-query", {"-c", "xfce4-desktop", "-p", property, "-n", "-t", "string", "-s",
                             "/usr/share/backgrounds/xfce/default.png"});
    const char* styles[] = {"1", "2", "3", "4"};
    QString previous;
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(SysDocs::SetDesktopWallpaper(photoPath_, mrl::WallpaperMode(mode)));
        for (QString property : made) {
            const QString stored = run("xfconf-query", {"-c", "xfce4-desktop", "-p", property});
            EXPECT_EQ(namedFile(stored), wallpaperFile()) << property.toStdString();
            EXPECT_NE(stored, previous);
            property.replace("last-image", "image-style");
            EXPECT_EQ(run("xfconf-query", {"-c", "xfce4-desktop", "-p", property}),
                      styles[mode - 1]);
        }
        previous = run("xfconf-query", {"-c", "xfce4-desktop", "-p", made[0]});
    }
}

TEST_F(DesktopSession, XfceWithoutBackdropsGetsOneForTheScreen) {
    env_.set("XDG_CURRENT_DESKTOP", "XFCE");
    ASSERT_TRUE(SysDocs::SetDesktopWallpaper(photoPath_, mrl::WallpaperMode::Stretched));
    const QStringList properties = run("xfconf-query", {"-c", "xfce4-desktop", "-l"}).split('\n');
    const QStringList images = properties.filter("/last-image");
    ASSERT_EQ(images.size(), 1) << properties.join(' ').toStdString();
    EXPECT_TRUE(images[0].startsWith("/backdrop/screen0/monitor"));
    EXPECT_EQ(namedFile(run("xfconf-query", {"-c", "xfce4-desktop", "-p", images[0]})),
              wallpaperFile());
}

// Without a reachable session bus gsettings succeeds and keeps nothing, and there is no
// plasmashell to run the KDE script: the user is told, and the earlier wallpaper file stays.
TEST_F(DesktopSession, ADesktopThatKeepsNothingIsReported) {
    env_.set("XDG_CURRENT_DESKTOP", "GNOME");
    ASSERT_TRUE(SysDocs::SetDesktopWallpaper(photoPath_, mrl::WallpaperMode::Centred));
    QFile file(wallpaperFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QImage other(10, 10, QImage::Format_RGB888);
    other.fill(Qt::blue);
    const QString otherPhoto = home_.filePath("other.bmp");
    ASSERT_TRUE(other.save(otherPhoto, "BMP"));
    const struct {
        const char* desktop;
        QByteArray bus;
    } cases[] = {
        {"GNOME", "unix:path=" + QFile::encodeName(home_.filePath("no-bus"))},
        {"KDE", qgetenv("DBUS_SESSION_BUS_ADDRESS")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        env_.set("XDG_CURRENT_DESKTOP", c.desktop);
        env_.set("DBUS_SESSION_BUS_ADDRESS", c.bus);
        try {
            SysDocs::SetDesktopWallpaper(otherPhoto, mrl::WallpaperMode::Scaled);
            ADD_FAILURE() << "no error";
        } catch (const mrl::AppError& error) {
            EXPECT_TRUE(error.text().startsWith("Не удалось установить обои рабочего стола"))
                << error.what();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
}

// Any other X11 session: hsetroot paints the root window, checked on a screenshot of a
// private Xvfb screen as large as the screen the bitmap is made for.
class RootWindow : public testing::Test {
protected:
    void SetUp() override {
        env_.set("XDG_CURRENT_DESKTOP", QByteArray());
        env_.set("DESKTOP_SESSION", QByteArray());
        env_.set("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
        for (const char* tool : {"Xvfb", "hsetroot", "import"})
            ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
                << tool << " is missing: run scripts/setup.sh";
        screen_ = QGuiApplication::primaryScreen()->size();
        const QString size = QString("%1x%2x24").arg(screen_.width()).arg(screen_.height());
        // -displayfd picks a free display and names it on standard output.
        xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb_.waitForReadyRead(10000)) << "Xvfb did not start";
        env_.set("DISPLAY", ":" + xvfb_.readLine().trimmed());
        // Left half red, right half blue.
        QImage photo(400, 200, QImage::Format_RGB888);
        photo.fill(Qt::red);
        for (int y = 0; y < 200; ++y)
            for (int x = 200; x < 400; ++x)
                photo.setPixelColor(x, y, Qt::blue);
        photoPath_ = dir_.filePath("photo.bmp");
        ASSERT_TRUE(photo.save(photoPath_, "BMP"));
    }
    void TearDown() override {
        xvfb_.terminate();
        xvfb_.waitForFinished(5000);
    }
    QImage screenshot() {
        const QString shot = dir_.filePath("shot.png");
        QProcess import;
        import.start("import", {"-window", "root", shot});
        EXPECT_TRUE(import.waitForFinished(20000));
        return QImage(shot);
    }

    QTemporaryDir dir_;
    ScopedEnvironment env_;
    QProcess xvfb_;
    QSize screen_;
    QString photoPath_;
};

TEST_F(RootWindow, ShowsEachMode) {
    const int w = screen_.width(), h = screen_.height();
    const int band = h / 2 - w / 4; // mode 4 scales the 2:1 photo to w x w / 2
    ASSERT_GT(w, 620);
    ASSERT_GT(band, 10) << "the screen should leave bands above and below the photo";
    struct Point {
        int x, y;
        Qt::GlobalColor colour;
    };
    const std::vector<Point> expected[] = {
        // Centred at its own size on black.
        {{5, 5, Qt::black},
         {w / 2 - 100, h / 2, Qt::red},
         {w / 2 + 100, h / 2, Qt::blue},
         {w - 5, h / 2, Qt::black}},
        // Tiled: checked apart, below, since hsetroot lines the tiles up on the screen's
        // middle rather than its corner.
        {},
        // Stretched over the screen.
        {{5, 5, Qt::red},
         {w / 2 - 5, h - 5, Qt::red},
         {w / 2 + 5, 5, Qt::blue},
         {w - 5, h - 5, Qt::blue}},
        // Scaled to the screen's width between black bands.
        {{w / 2, band - 5, Qt::black},
         {5, band + 5, Qt::red},
         {w - 5, h - band - 5, Qt::blue},
         {w / 2, h - band + 5, Qt::black}},
    };
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(SysDocs::SetDesktopWallpaper(photoPath_, mrl::WallpaperMode(mode)));
        const QImage shot = screenshot();
        ASSERT_EQ(shot.size(), screen_);
        for (const Point& p : expected[mode - 1])
            EXPECT_EQ(shot.pixelColor(p.x, p.y), QColor(p.colour)) << p.x << "," << p.y;
        if (mode == 2) {
            // Repeated every 400 columns and 200 rows; red and blue halves.
            const QColor corner = shot.pixelColor(5, 5);
            EXPECT_TRUE(corner == QColor(Qt::red) || corner == QColor(Qt::blue));
            EXPECT_EQ(shot.pixelColor(405, 5), corner);
            EXPECT_EQ(shot.pixelColor(5, 205), corner);
            EXPECT_EQ(shot.pixelColor(405, 405), corner);
            EXPECT_NE(shot.pixelColor(205, 5), corner);
            EXPECT_NE(shot.pixelColor(205, 5), QColor(Qt::black));
        }
    }
}

TEST_F(RootWindow, WithoutADisplayIsReported) {
    env_.set("DISPLAY", QByteArray());
    EXPECT_THROW(SysDocs::SetDesktopWallpaper(photoPath_, mrl::WallpaperMode::Centred),
                 mrl::AppError);
    EXPECT_FALSE(QFile::exists(dir_.path() + "/backgrounds/mrlWall.bmp"));
}

} // namespace
