/*
 * Prints the processes kept in one location, picked from the locations that occur in the data. The
 * functions in processos build the SQL, measure the rows and lay out the page from one table of
 * columns. The window fills its list once when built, then on each print queries the chosen
 * location, measures the rows and previews them. A user who is not an administrator is held to one
 * unit in both the list and the print, so CODUNIDADE must be bound whenever the restricted SQL is
 * used.
 */
#include "reports/trelprocessos.h"

#include "data/relatorios/visualiza.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/format.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rh {

using report::Element;
using report::Font;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Values wrap rather than shrink: the floor is the size itself.
colunaslista::Estilo estiloProcessos()
{
    colunaslista::Estilo e;
    e.cabecalho = Font::sans(8, true);
    e.detalhe = Font::sans(8);
    e.pisoCabecalho = 6;
    e.pisoDetalhe = 8;
    // Kept free on both sides of a cell: a column 40 mm wide leaves 38.4 mm for its text.
    e.folga = 0.8;
    return e;
}

// One entry drives measuring, heading and data alike, so a column is added or moved in the table
// below alone. Its campo must be a column of the SELECT in processos::sql.
struct Coluna
{
    const char *titulo;
    const char *campo;
    const char *tipico;
    bool elastica;
};

// The order here is the printed order from left to right. It need not follow the SELECT, because
// values are looked up by field name.
const Coluna colunas[] = {{"SERVIDOR", "NOME", "MARIA APARECIDA DOS SANTOS SILVA", true},
                          {"PROCESSO", "NUMPROCESSO", "23000.000000/2020-00", false},
                          {"CAIXA", "LOCALIZACAO", "CX-00", false},
                          {"ASSUNTO", "ASSUNTO", "AVERBAÇÃO DE TEMPO DE SERVIÇO", true}};

} // namespace

namespace processos {

// The left join keeps a process whose type has no match, with ASSUNTO null. The restriction is an
// inner join, so it also drops processes whose servant has no row in ZENT_SERVIDORES.
QString sql(bool restritoUnidade)
{
    QString q = s("SELECT U.NOME, UPPER(T.DESCRICAO) AS ASSUNTO, P.NUMPROCESSO, P.LOCALIZACAO "
                  "FROM RECH_PROCESSOSSERVIDORES P "
                  "JOIN ZENT_USUARIOS U ON U.CODUSUARIO = P.CODSERVIDOR "
                  "LEFT JOIN ZENT_TIPOPROCESSOS T ON T.CODTIPOPROCESSO = P.CODTIPOPROCESSO ");
    // A process belongs to its servant's campus.
    if (restritoUnidade)
        q += s("JOIN ZENT_SERVIDORES S ON S.CODSERVIDOR = P.CODSERVIDOR "
               "AND S.CODUNIDADE = CAST(:CODUNIDADE AS integer) ");
    // The equality matches no row when the parameter is null, which is how a print without a
    // location comes out empty.
    return q + s("WHERE P.LOCALIZACAO = :LOCALIZACAO ORDER BY U.NOME, P.NUMPROCESSO");
}

// Null locations are left out because the equality in sql() could not find them again. When
// restricted, a location is listed if at least one servant of the unit has a process there.
QString sqlLocalizacoes(bool restritoUnidade)
{
    if (!restritoUnidade)
        return s("SELECT DISTINCT LOCALIZACAO FROM RECH_PROCESSOSSERVIDORES WHERE LOCALIZACAO IS NOT NULL "
                 "ORDER BY LOCALIZACAO");
    return s("SELECT DISTINCT P.LOCALIZACAO FROM RECH_PROCESSOSSERVIDORES P "
             "JOIN ZENT_SERVIDORES S ON S.CODSERVIDOR = P.CODSERVIDOR "
             "AND S.CODUNIDADE = CAST(:CODUNIDADE AS integer) "
             "WHERE P.LOCALIZACAO IS NOT NULL ORDER BY P.LOCALIZACAO");
}

colunaslista::Medidas mede(report::RowSource &linhas)
{
    QStringList campos;
    for (const Coluna &c : colunas)
        campos << s(c.campo);
    // Measured in the same font that relatorio prints the values with; another font here would
    // give widths that do not suit the text.
    return colunaslista::mede(linhas, campos, estiloProcessos().detalhe, report::fmt::defaultText);
}

report::Report relatorio(const colunaslista::Medidas &medidas)
{
    const colunaslista::Estilo e = estiloProcessos();
    report::Report r;
    r.page = report::PageSetup::a4(QPageLayout::Portrait, 10);
    const double largura = r.page.contentWidthMm();
    r.pageHeader.add(Element::label({0, 0, largura, 7}, s("RELATÓRIO DE PROCESSOS"))
                         .withFont(Font::sans(12, true))
                         .aligned(Qt::AlignHCenter));
    QList<colunaslista::Coluna> defs;
    for (const Coluna &c : colunas)
        defs << colunaslista::Coluna{s(c.titulo), s(c.campo), s(c.tipico), 0, c.elastica};
    // One width per definition, in the order of colunas; the loop below pairs the two by index.
    const QList<double> w = colunaslista::larguras(defs, medidas, largura, e);
    // The title takes the first 7 mm. The headings lie between the lines at 10 and 15.5 mm, and
    // the page header ends at 16.5 mm, which leaves 1 mm before the first row.
    const double y = 10;
    r.pageHeader.add(Element::line({0, y}, {largura, y}, 0.2));
    r.detail.heightMm = 4.6;
    double x = 0;
    // x adds up the widths passed so far. With widths of 70, 45, 20 and 55 mm the columns start at
    // 0, 70, 115 and 135, and the first text runs from 0.8 to 69.2 mm. Heading and value share x
    // and width, so they stay aligned.
    for (int i = 0; i < int(std::size(colunas)); ++i) {
        r.pageHeader.add(Element::label({x + e.folga, y + 0.6, w[i] - 2 * e.folga, 4.5}, s(colunas[i].titulo))
                             .withFont(e.cabecalho)
                             .shrinkToFit(e.pisoCabecalho));
        r.detail.add(Element::data({x + e.folga, 0.4, w[i] - 2 * e.folga, 3.8}, s(colunas[i].campo))
                         .withFont(e.detalhe)
                         .wrapped(true));
        x += w[i];
    }
    r.pageHeader.add(Element::line({0, y + 5.5}, {largura, y + 5.5}, 0.2));
    r.pageHeader.heightMm = y + 6.5;
    return r;
}

} // namespace processos

TFormRelProcessos::TFormRelProcessos(QWidget *parent)
    : QDialog(parent), qryLocalizacao(TDM::instancia().conexao()), Query(TDM::instancia().conexao())
{
    setObjectName(s("TFormRelProcessos"));
    setWindowTitle(s("Relatório de Processos"));
    qryLocalizacao.setObjectName(s("qryLocalizacao"));
    Query.setObjectName(s("Query"));
    auto *raiz = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    cbLocalizacao = new QComboBox;
    cbLocalizacao->setObjectName(s("cbLocalizacao"));
    cbLocalizacao->setMinimumWidth(220);
    auto *rotulo = new QLabel(s("Localização:"));
    rotulo->setBuddy(cbLocalizacao);
    linha->addWidget(rotulo);
    linha->addWidget(cbLocalizacao, 1);
    raiz->addLayout(linha);
    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(s("Im&primir"));
    btnFechar = new QPushButton(s("&Fechar"));
    botoes->addStretch(1);
    for (QPushButton *b : {btnImprimir, btnFechar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    const bool restrito = !sessao().administrador();
    qryLocalizacao.setSql(processos::sqlLocalizacoes(restrito));
    if (restrito)
        qryLocalizacao.setParam(s("CODUNIDADE"), sessao().CodUnidade);
    // Read once, here: a location first used while the window is open appears only in a window
    // opened later.
    qryLocalizacao.open();
    cbLocalizacao->setModel(&qryLocalizacao);
    // LOCALIZACAO is the only column of either list query.
    cbLocalizacao->setModelColumn(0);
    // With an empty list the index is -1, so BtnImprimirClick binds a null location and ends in
    // its message.
    cbLocalizacao->setCurrentIndex(qryLocalizacao.isEmpty() ? -1 : 0);

    conecta(btnImprimir, &QPushButton::clicked, this, [this](bool) { BtnImprimirClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
}

TFormRelProcessos::~TFormRelProcessos() = default;

void TFormRelProcessos::BtnImprimirClick()
{
    const bool restrito = !sessao().administrador();
    Query.close();
    // The restricted SQL has one parameter more than the plain one, so the set is rebuilt on each
    // run.
    Query.clearParams();
    Query.setSql(processos::sql(restrito));
    const int r = cbLocalizacao->currentIndex();
    Query.setParam(s("LOCALIZACAO"), r >= 0 ? qryLocalizacao.value(r, s("LOCALIZACAO")) : QVariant());
    if (restrito)
        Query.setParam(s("CODUNIDADE"), sessao().CodUnidade);
    Query.open();
    if (Query.isEmpty()) {
        Dialogos::instancia().informacao(s("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES"));
        return;
    }
    colunaslista::Medidas medidas;
    {
        // The layout needs the widths before it can be built, so the rows are measured first; this
        // source ends with the block and a new one feeds the rendering.
        DataSetSource linhas(Query);
        medidas = processos::mede(linhas);
    }
    DataSetSource linhas(Query);
    visualizaRelatorio(processos::relatorio(medidas).render(linhas), windowTitle(), this);
}

} // namespace rh
