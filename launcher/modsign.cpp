// modsign: key pair and signatures for module releases.
//   modsign keygen <secret-key-file> <public-key-file>
//   modsign sign   <secret-key-file> <module.mdl.exe> <release>   (writes <module>.sig)
//   modsign verify <public-key-file> <module.mdl.exe>             (prints module name and release)
#include "launcher/assinatura.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Exit code 2 marks a wrong command line, apart from the 1 that resultado returns for a failed
// operation.
int uso()
{
    QTextStream(stderr) << "uso: modsign keygen <chave-secreta> <chave-publica>\n"
                           "     modsign sign   <chave-secreta> <modulo.mdl.exe> <release>\n"
                           "     modsign verify <chave-publica> <modulo.mdl.exe>\n";
    return 2;
}

// Success is decided by the text alone: an empty erro prints ok to stdout and returns 0. A failing
// operation therefore has to bring a non-empty reason.
int resultado(const QString &erro, const QString &ok)
{
    if (!erro.isEmpty()) {
        QTextStream(stderr) << "modsign: " << erro << '\n';
        return 1;
    }
    QTextStream(stdout) << ok << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    // value(1) gives an empty string when there is no command, so the program falls through to
    // uso(). The sizes tested below count the program name too: "keygen" with two files makes 4.
    const QString comando = a.value(1);
    if (comando == QLatin1String("keygen") && a.size() == 4)
        return resultado(modl::gerarChaves(a.at(2), a.at(3)),
                         QStringLiteral("chaves criadas: %1 (secreta), %2 (pública)").arg(a.at(2), a.at(3)));
    if (comando == QLatin1String("sign") && a.size() == 5) {
        const auto release = modl::lerRelease(a.at(4));
        if (!release)
            return resultado(QStringLiteral("release inválida: %1 (um número inteiro, 1 ou mais)").arg(a.at(4)), {});
        // The success text is built whether or not signing works; resultado drops it on an error.
        // The three values go into a single arg() call, so a "%2" inside a path is not taken for a
        // placeholder.
        return resultado(modl::assinarModulo(a.at(2), a.at(3), *release),
                         QStringLiteral("assinatura gravada: %1\nmódulo: %2\nrelease: %3")
                             .arg(modl::caminhoAssinatura(a.at(3)), QFileInfo(a.at(3)).fileName(),
                                  QString::number(*release)));
    }
    if (comando == QLatin1String("verify") && a.size() == 4) {
        const modl::Verificacao v = modl::verificarModulo(a.at(3), a.at(2));
        return resultado(v.ok ? QString() : v.motivo,
                         QStringLiteral("assinatura válida: %1\nmódulo: %2\nrelease: %3")
                             .arg(a.at(3), v.modulo, QString::number(v.release)));
    }
    return uso();
}
