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

#include <memory>

namespace rhbatch {

namespace {

// Checks the two arguments, confirms that the campus exists and then runs the same query twice,
// first to look for registration numbers that are too long and then to write the file. Standard
// output carries only the path and the count, so a caller can read them; warnings and errors go to
// standard error.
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
        const QString problema = problemaDoDestino(caminho);
        if (!problema.isEmpty()) {
            err << problema << '\n';
            return 1;
        }
        // A session of libpq's own: none of the set-up statements of Qt's driver.
        rh::Conexao con;
        rh::abreSessao(con, rh::ParametrosConexao::daConfiguracao());
        const QVariantMap params{{QStringLiteral("CODUNIDADE"), codUnidade}};
        // One run of the statement, its rows streamed as the server writes them (COPY);
        // the writer itself refuses numbers that do not fit before anything is put in place.
        rh::ArquivoPonto::Escrita escrita(caminho);
        const auto indice = std::make_shared<rh::report::FieldIndex>(rh::ArquivoPonto::colunas());
        const int colunas = int(indice->names().size());
        const qint64 lidas = con.copia(rh::ArquivoPonto::sql(), params, [&](const rh::LinhaCopia &l) {
            if (l.campos() != colunas)
                throw rh::ErroPonto(rh::ErroPonto::Tipo::Falha,
                                    QStringLiteral("A consulta devolveu %1 colunas em vez de %2.")
                                        .arg(l.campos())
                                        .arg(colunas));
            QVariantList valores;
            valores.reserve(colunas);
            for (int i = 0; i < colunas; ++i)
                valores << l.valor(i);
            escrita.linha(rh::report::Row(indice, std::move(valores)));
        });
        // No row: a campus without active servants (a file with the header only), or none at all.
        if (lidas == 0 && con.valor(QStringLiteral("SELECT 1 FROM ZENT_UNIDADES WHERE CODUNIDADE = :c"),
                                    {{QStringLiteral("c"), codUnidade}})
                              .isNull()) {
            escrita.descarta();
            err << QStringLiteral("Campus %1 não encontrado.").arg(codUnidade) << '\n';
            return 1;
        }
        const rh::ArquivoPonto::Resultado r = escrita.conclui();
        out << r.caminho << '\n' << r.servidores << '\n';
        if (r.semMatricula > 0)
            err << "Aviso: " << r.semMatricula << " servidor(es) sem matrícula não incluído(s) no arquivo.\n";
        return 0;
    } catch (const rh::ErroPonto &e) {
        err << e.texto() << '\n';
    } catch (const rh::DbError &e) {
        err << e.texto() << '\n';
    } catch (const std::exception &e) {
        err << QString::fromUtf8(e.what()) << '\n';
    }
    return 1;
}

} // namespace rhbatch
