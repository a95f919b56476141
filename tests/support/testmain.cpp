/*
 * Creates the application object, runs the registered tests and turns the failure total into 0 or
 * 1.
 */
#include <QApplication>
#include <QTest>

namespace rhtest {
int runAll(int argc, char **argv);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const int failures = rhtest::runAll(argc, argv);
    return failures == 0 ? 0 : 1;
}
