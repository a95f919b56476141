// rhdesk-batch [--config FILE] SUBCOMMAND ARGS...
// Runs the program's file writers without windows: the same writer classes, the
// same settings file (--config, else RHDESK_CONFIG, else the per-user file) and
// the same database credentials (the settings plus the PostgreSQL password file).
#include "batch/comandos.h"
#include "platform/settings/settings.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Consumes the options that stand before the subcommand, looks the subcommand's name up in this
// table, loads the settings and hands the remaining arguments to its function, whose return value
// becomes the exit status. The usage text is built from the same table, so a new row is enough to
// add a command to both. Settings are loaded only once a name has matched, so help and usage
// errors need no settings file.
const rhbatch::Comando comandos[] = {
    {"remessa", "CODREMESSA PASTA [--limite-bytes N]",
     "grava na PASTA o(s) arquivo(s) de envio da remessa de exames e imprime o caminho de cada um",
     rhbatch::remessa},
    {"ponto", "CODUNIDADE ARQUIVO",
     "grava em ARQUIVO a lista para o ponto dos servidores ativos do campus e imprime o caminho e o número de "
     "servidores",
     rhbatch::ponto},
};

void uso(FILE *saida)
{
    QTextStream s(saida);
    s << "uso: rhdesk-batch [--config ARQUIVO] COMANDO ARGUMENTOS...\n\ncomandos:\n";
    for (const rhbatch::Comando &c : comandos)
        s << "  " << c.nome << ' ' << c.uso << "\n      " << QString::fromUtf8(c.resumo) << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set before the settings are loaded: Qt builds per-user paths from this name, which otherwise
    // defaults to the executable's.
    QCoreApplication::setApplicationName(QStringLiteral("rhdesk"));
    QStringList args = QCoreApplication::arguments().mid(1);

    QString config;
    // Stops at the first argument without "--", so an option placed after the subcommand is left
    // for the subcommand to read.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString op = args.takeFirst();
        // With no file after it, --config fails this test and ends as a usage error, status 2.
        if (op == QLatin1String("--config") && !args.isEmpty()) {
            config = args.takeFirst();
        } else if (op == QLatin1String("--help")) {
            uso(stdout);
            return 0;
        } else {
            uso(stderr);
            return 2;
        }
    }
    if (args.isEmpty()) {
        uso(stderr);
        return 2;
    }
    const QString nome = args.takeFirst();
    for (const rhbatch::Comando &c : comandos) {
        if (nome != QLatin1String(c.nome))
            continue;
        try {
            rh::Settings::loadFromArguments(config.isEmpty() ? QStringList()
                                                             : QStringList{QStringLiteral("--config"), config});
        } catch (const rh::SettingsError &e) {
            QTextStream(stderr) << e.message() << '\n';
            return 1;
        }
        return c.executa(args);
    }
    QTextStream(stderr) << "comando desconhecido: " << nome << "\n\n";
    uso(stderr);
    return 2;
}
