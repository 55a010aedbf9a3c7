#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fputs("tesserin-batch: not ready\n", stderr);
    return 2;
}
