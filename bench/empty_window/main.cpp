// The least a Qt program does before its first picture: a full-screen window that paints one
// colour. Timed from its start like the real program (bench/real_program.sh), it gives the
// floor of this machine's start-up for any program built on Qt Widgets.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {
class PlainWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(214, 200, 170));
    }
};
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    PlainWindow window;
    window.showFullScreen();
    return QApplication::exec();
}
