// rhdesk-batch remessa CODREMESSA PASTA [--limite-bytes N]
// Writes the batch's remittance file(s) into PASTA exactly as the window does:
// same names, same counter update, same checks and refusals.
#include "batch/comandos.h"
#include "data/conexao.h"
#include "data/dberro.h"
#include "data/tdm.h"
#include "exams/arquivoremessa.h"

#include <QTextStream>

namespace rhbatch {

namespace {

int usoRemessa()
{
    // Goes to standard error, so standard output carries nothing but file paths.
    QTextStream(stderr) << "uso: rhdesk-batch [--config ARQUIVO] remessa CODREMESSA PASTA [--limite-bytes N]\n";
    return 2;
}

} // namespace

int remessa(const QStringList &argumentos)
{
    QStringList args = argumentos;
    qint64 limite = rh::ArquivoRemessa::LIMITE_PADRAO;
    // The option may stand anywhere: "12 --limite-bytes 5000 saida" becomes "12 saida" once the
    // option and its value are removed.
    const qsizetype at = args.indexOf(QStringLiteral("--limite-bytes"));
    if (at >= 0) {
        bool ok = false;
        // With no value after the option, ok stays false and the usage is shown, as for text, zero
        // or a negative number.
        limite = at + 1 < args.size() ? args.at(at + 1).toLongLong(&ok) : 0;
        if (!ok || limite <= 0)
            return usoRemessa();
        args.remove(at, 2);
    }
    // Also catches a repeated option: only the first pair was removed, so the second leaves too
    // many arguments.
    if (args.size() != 2)
        return usoRemessa();
    bool ok = false;
    const int codRemessa = args.at(0).toInt(&ok);
    if (!ok)
        return usoRemessa();
    const QString pasta = args.at(1);

    QTextStream err(stderr);
    QTextStream out(stdout);
    try {
        // A session of libpq's own: none of the set-up statements of Qt's driver.
        rh::Conexao con;
        rh::abreSessao(con, rh::ParametrosConexao::daConfiguracao());
        rh::ArquivoRemessa arquivo(con, rh::ConfiguracaoGeap::daConfiguracao());
        arquivo.setLimiteBytes(limite);
        // The checks come before any writing; the counter and server date they return are handed
        // on to gera. Servants without a procedure only cause a warning.
        const rh::ArquivoRemessa::Verificacao v = arquivo.verificaTudo(codRemessa, pasta);
        if (!v.semProcedimento.isEmpty())
            err << "Aviso: servidores da remessa sem procedimento (não entram no arquivo):\n  "
                << v.semProcedimento.join(QStringLiteral("\n  ")) << '\n';
        const rh::ArquivoRemessa::Resultado r = arquivo.gera(codRemessa, v.contador, v.dataServidor, pasta);
        for (const QString &a : r.arquivos)
            out << a << '\n';
        return 0;
    } catch (const rh::ErroRemessa &e) {
        // Only a Falha gets the "could not save" heading; other refusals print their own text
        // alone.
        err << (e.tipo() == rh::ErroRemessa::Tipo::Falha ? QStringLiteral("Não foi possível salvar!\nErro:")
                                                         : QString())
            << e.texto() << '\n';
    } catch (const rh::DbError &e) {
        err << e.texto() << '\n';
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << '\n';
    }
    // Every handler above ends here, so a reported error gives status 1.
    return 1;
}

} // namespace rhbatch
