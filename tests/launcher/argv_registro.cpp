// Stand-in for a module: records how it was started into "<argv[0]>.args"
// (the working folder on the first line, then one argument per line), writing
// a temporary file first so a reader never sees half of it.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    const std::string destino = std::string(argv[0]) + ".args";
    const std::string temporario = destino + ".tmp";
    {
        std::ofstream f(temporario);
        char pasta[4096] = {};
        f << (getcwd(pasta, sizeof pasta) ? pasta : "") << '\n';
        for (int i = 1; i < argc; ++i)
            f << argv[i] << '\n';
    }
    return std::rename(temporario.c_str(), destino.c_str()) == 0 ? 0 : 1;
}
