// modsign: key pair and signatures for module releases.
//   modsign keygen <secret-key-file> <public-key-file>
//   modsign sign   <secret-key-file> <module.mdl.exe>     (writes <module>.sig)
//   modsign verify <public-key-file> <module.mdl.exe>
#include "launcher/assinatura.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int uso()
{
    QTextStream(stderr) << "uso: modsign keygen <chave-secreta> <chave-publica>\n"
                           "     modsign sign   <chave-secreta> <modulo.mdl.exe>\n"
                           "     modsign verify <chave-publica> <modulo.mdl.exe>\n";
    return 2;
}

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
    if (a.size() != 4)
        return uso();
    const QString &comando = a.at(1);
    if (comando == QLatin1String("keygen"))
        return resultado(modl::gerarChaves(a.at(2), a.at(3)),
                         QStringLiteral("chaves criadas: %1 (secreta), %2 (pública)").arg(a.at(2), a.at(3)));
    if (comando == QLatin1String("sign"))
        return resultado(modl::assinarModulo(a.at(2), a.at(3)),
                         QStringLiteral("assinatura gravada: %1").arg(modl::caminhoAssinatura(a.at(3))));
    if (comando == QLatin1String("verify")) {
        const modl::Verificacao v = modl::verificarModulo(a.at(3), a.at(2));
        return resultado(v.ok ? QString() : v.motivo, QStringLiteral("assinatura válida: %1").arg(a.at(3)));
    }
    return uso();
}
