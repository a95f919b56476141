// rhdesk-batch ponto CODUNIDADE ARQUIVO
// Writes the time-clock list file of a campus exactly as the window does: same
// rows, same order, same bytes; prints the path and the number of servants.
#include "batch/comandos.h"
#include "data/conexao.h"
#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/report/rowsource.h"
#include "reports/arquivoponto.h"

#include <QFileInfo>
#include <QTextStream>

namespace rhbatch {

namespace {

int usoPonto()
{
    QTextStream(stderr) << "uso: rhdesk-batch [--config ARQUIVO] ponto CODUNIDADE ARQUIVO\n";
    return 2;
}

// Why the file cannot be written there, in Portuguese (the platform's own texts are
// English); empty when nothing stands in the way.
QString problemaDoDestino(const QString &caminho)
{
    if (caminho.trimmed().isEmpty())
        return QStringLiteral("Não foi possível criar o arquivo: informe o caminho do arquivo.");
    const QFileInfo fi(caminho);
    const QFileInfo pasta(fi.absolutePath());
    if (!pasta.exists() || !pasta.isDir())
        return QStringLiteral("Não foi possível criar o arquivo %1: a pasta %2 não existe.")
            .arg(fi.absoluteFilePath(), pasta.absoluteFilePath());
    if (fi.isDir())
        return QStringLiteral("Não foi possível criar o arquivo %1: já existe uma pasta com este nome.")
            .arg(fi.absoluteFilePath());
    if (fi.exists() && !fi.isWritable())
        return QStringLiteral("Não foi possível substituir o arquivo %1: o arquivo existente não pode ser alterado "
                              "(sem permissão de escrita).")
            .arg(fi.absoluteFilePath());
    if (!pasta.isWritable())
        return QStringLiteral("Não foi possível criar o arquivo %1: sem permissão para gravar na pasta %2.")
            .arg(fi.absoluteFilePath(), pasta.absoluteFilePath());
    return {};
}

} // namespace

int ponto(const QStringList &args)
{
    if (args.size() != 2)
        return usoPonto();
    bool ok = false;
    const int codUnidade = args.at(0).toInt(&ok);
    if (!ok)
        return usoPonto();
    const QString caminho = args.at(1);

    QTextStream err(stderr);
    QTextStream out(stdout);
    try {
        const QSqlDatabase db = rh::abreConexao(rh::ParametrosConexao::daConfiguracao(), QStringLiteral("rhdesk_batch"));
        rh::Conexao con(db);
        if (con.valor(QStringLiteral("SELECT 1 FROM ZENT_UNIDADES WHERE CODUNIDADE = :c"),
                      {{QStringLiteral("c"), codUnidade}})
                .isNull()) {
            err << QStringLiteral("Campus %1 não encontrado.").arg(codUnidade) << '\n';
            return 1;
        }
        const QVariantMap params{{QStringLiteral("CODUNIDADE"), codUnidade}};
        const QString problema = problemaDoDestino(caminho);
        if (!problema.isEmpty()) {
            err << problema << '\n';
            return 1;
        }
        // One run of the statement: the writer itself refuses numbers that do not fit
        // before anything is put in place.
        // Large batches: few waits for the server over a campus link.
        rh::report::SqlCursorSource linhas(db, rh::ArquivoPonto::sql(), params, {}, 20000);
        const rh::ArquivoPonto::Resultado r = rh::ArquivoPonto::gera(linhas, caminho);
        out << r.caminho << '\n' << r.servidores << '\n';
        if (r.semMatricula > 0)
            err << "Aviso: " << r.semMatricula << " servidor(es) sem matrícula não incluído(s) no arquivo.\n";
        return 0;
    } catch (const rh::ErroPonto &e) {
        err << e.texto() << '\n';
    } catch (const rh::report::DataError &e) {
        err << e.message() << '\n';
    } catch (const rh::DbError &e) {
        err << e.texto() << '\n';
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << '\n';
    }
    return 1;
}

} // namespace rhbatch
