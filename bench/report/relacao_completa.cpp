// Renders the general servant list in its "Relação Completa" layout (no campus
// break) over every servant of a database, streamed through a server-side
// cursor on the program's connection (one execution read twice), to a PDF; prints rows, pages, seconds, pages per second and peak memory.
//   PGDATABASE=... bench_relacao_completa [OUT.pdf]
// The server is the one PGHOST/PGPORT/PGUSER name. Prints figures only.
#include "bench/comum.h"
#include "data/cursor.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/report/output.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "reports/layoutslistas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <exception>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The statement of the servant list window (TFormRelCadServidores), without the
// filter placeholders the window appends: every servant.
const char *const sqlRelacaoServidores =
    "SELECT NUMMATRIC, NOME, AGENCIA, BAIRRO, BANCO, CARGAHORARIA, CATEGORIASERVIDOR, CATEG, CEP, CELULAR, "
    "CIDADE, CIDADENASC, CONTA, CONJUGE, CPF, DESCRCARGO, DTNASC, DTEMISSAO, DTADMISSAO, DTADM_SERVPUBL_FED, "
    "DATACASAMENTO, ENDERECO, EMAIL, EMAIL_ALTERNATIVO, ESCOLARIDADE, ESTADONASC, ESTADO, ESTADOCIVIL, "
    "FONERES, IDADE, IDENTIDADE, ORGAOEMISSOR, NACIONALIDADE, NOMEPAIS, NOMESETOR, MAE, PAI, PISPASEP, "
    "CERTMILITAR, TITELEITOR, DTEMISTITELEITORAL, ZONAELEITORAL, SECAOELEITORAL, DEDICEXCLUSIVA, SEXO, "
    "SITUACAO, SITUACAOSERVIDOR, TIPOSANGUINEO, UNIDADE, CLASSE, PADRAO, NIVEL "
    "FROM ZENT_VW_SERVIDORES where 0=0";

// Counts the rows handed over to the report.
class Contador : public rh::report::RowSource
{
public:
    explicit Contador(rh::report::RowSource &origem) : m_origem(origem) {}
    bool fetch(rh::report::Row &row) override
    {
        if (!m_origem.fetch(row))
            return false;
        ++linhas;
        return true;
    }
    long linhas = 0;

private:
    rh::report::RowSource &m_origem;
};

int roda(const QString &saida)
{
    QSqlDatabase db = rh::bench::bancoDoAmbiente(S("bench"));
    if (!db.open()) {
        std::fprintf(stderr, "connection failed: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }

    rh::TDM dm(db);
    // Campus 1, or the first campus there is.
    QSqlQuery q(db);
    if (!q.exec(S("SELECT CODUNIDADE, SIGLA FROM ZENT_UNIDADES ORDER BY CODUNIDADE <> 1, CODUNIDADE LIMIT 1")) ||
        !q.next()) {
        std::fprintf(stderr, "no campus: %s\n", qPrintable(q.lastError().text()));
        return 1;
    }
    const int campus = q.value(0).toInt();
    rh::sessao().CodUnidade = campus;
    dm.abreUnidadeSEDE(campus);

    // The texts the window passes when every category, situation, sex and campus is chosen.
    const rh::listas::TextosFiltro filtro{S(rh::relatorio::TODAS_CATEGORIAS), S(rh::relatorio::TODAS_SITUACOES),
                                          S("Ambos"), S(rh::relatorio::TODAS_UNIDADES)};

    QElapsedTimer t;
    t.start();
    // As the window does: a pass over the rows sizes the columns, a second one prints.
    rh::CursorLinhas linhas(dm.conexao(), S(sqlRelacaoServidores) + S(" ORDER BY NOME"), {}, 2000, true);
    const rh::colunaslista::Medidas medidas = rh::listas::mede(linhas, rh::listas::TipoGeral::Completa);
    const rh::report::Report r =
        rh::listas::relatorioGeral(rh::listas::TipoGeral::Completa, false, filtro, medidas);
    linhas.volta();
    Contador contador(linhas);
    const rh::report::RenderedDocument doc = r.render(contador);
    linhas.fecha();
    const double layoutS = double(t.nsecsElapsed()) / 1e9;
    QString erro;
    if (!rh::report::writePdf(doc, saida, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    const double totalS = double(t.nsecsElapsed()) / 1e9;

    std::printf("relacao_completa: campus=%d rows=%ld pages=%d layout_s=%.3f total_s=%.3f pages_per_s=%.1f "
                "peak_rss_mb=%.1f pdf=%s\n",
                campus, contador.linhas, doc.pageCount(), layoutS, totalS, doc.pageCount() / totalS, rh::bench::picoKb() / 1024.0,
                qPrintable(saida));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString saida =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath(S("bench_relacao_completa.pdf"));
    int rc = 0;
    try {
        rc = roda(saida);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_relacao_completa: %s\n", e.what());
        rc = 1;
    }
    QSqlDatabase::removeDatabase(S("bench"));
    return rc;
}
