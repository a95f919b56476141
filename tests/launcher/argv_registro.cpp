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
        // Binary: one '\n' per line on every system.
        std::ofstream f(temporario, std::ios::binary);
        char pasta[4096] = {};
        std::string atual = getcwd(pasta, sizeof pasta) ? pasta : "";
#ifdef _WIN32
        // In the form Qt gives paths, as the tests compare them.
        for (char &c : atual)
            if (c == '\\')
                c = '/';
#endif
        f << atual << '\n';
        for (int i = 1; i < argc; ++i)
            f << argv[i] << '\n';
    }
#ifdef _WIN32
    std::remove(destino.c_str()); // (rename does not replace a file there)
#endif
    return std::rename(temporario.c_str(), destino.c_str()) == 0 ? 0 : 1;
}
