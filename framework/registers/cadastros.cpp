/*
 * Builds the edit forms of eight registers, each over one table, on top of TMasterCad. A
 * constructor gives Query its statement and its update target, declares the fields, lays out the
 * boxes, binds them to columns and names the source and title of the search. Four registers differ
 * only in strings and leave this work to TFormCadDescricao. The act methods wrap the TMasterCad
 * actions of the same name, adding focus and, for process types, the switch between browsing and
 * editing; their place before or after the base call matters.
 */
#include "framework/registers/cadastros.h"
#include "data/somenteleitura.h"
#include "framework/registers/formulario.h"

#include "framework/grade.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace rh {

using formulario::caixa;
using formulario::grelha;

// ---------------------------------------------------------------------------------------------
TFormCadDescricao::TFormCadDescricao(QWidget *parent, const QString &caption, const QString &sql,
                                     const QString &tabela, const QString &chave, const QString &campoDescricao,
                                     const QString &fonte, const QString &titulo)
    : TMasterCad(parent)
{
    setObjectName(QString::fromLatin1(metaObject()->className()));
    setWindowTitle(caption);
    Query.setSql(sql);
    // Reading and writing are set apart: rows come from the statement, while changes go to this
    // table, found by this key.
    Query.setUpdateTarget(tabela, {chave});
    // The key is declared so that it can be hidden; it has no box on the form.
    campo(chave, QString(), Flag::Nenhum).visible = false;
    campo(campoDescricao, QString(), Flag::Ambos);
    QGridLayout *g = grelha(centro(), 480);
    edDescricao = caixa(g, 0, 0, QStringLiteral("Descrição*"), new QLineEdit());
    // caixa puts the label of row 0 in grid row 0 and its box in grid row 1, so grid row 2 is the
    // first free one and takes up the spare height.
    g->setRowStretch(2, 1);
    binder().texto(edDescricao, campoDescricao);
    // The search source is passed apart from the table written to, so a register could search a
    // view; the four that use this constructor name the same table for both.
    FONTE_PESQUISA = fonte;
    TITULO_PESQUISA = titulo;
}

// ---------------------------------------------------------------------------------------------
TFormCadCargos::TFormCadCargos(QWidget *parent) : TMasterCad(parent)
{
    setWindowTitle(QStringLiteral("CADASTRO DE CARGOS"));
    Query.setSql(QStringLiteral("select * from rech_cargos order by descricao"));
    Query.setUpdateTarget(QStringLiteral("RECH_CARGOS"), {QStringLiteral("CODCARGO")});
    campo(QStringLiteral("CODCARGO"), QString(), Flag::Nenhum).visible = false;
    campo(QStringLiteral("DESCRICAO"), QString(), Flag::Ambos);
    // CODIGO is an ordinary column that the user fills in, separate from the hidden key CODCARGO.
    campo(QStringLiteral("CODIGO"), QString(), Flag::Nenhum);
    QGridLayout *g = grelha(centro(), 480);
    edDescricao = caixa(g, 0, 0, QStringLiteral("Descrição*"), new QLineEdit());
    // Logical row 1 takes grid rows 2 and 3, right below the description's rows 0 and 1.
    edCodigo = caixa(g, 1, 0, QStringLiteral("Código do Cargo"), new QLineEdit());
    edCodigo->setMaximumWidth(120);
    binder().texto(edDescricao, QStringLiteral("DESCRICAO"));
    binder().texto(edCodigo, QStringLiteral("CODIGO"));
    FONTE_PESQUISA = QStringLiteral("RECH_CARGOS");
    TITULO_PESQUISA = QStringLiteral("TABELA DE CARGOS");
}

// ---------------------------------------------------------------------------------------------
TFormCadLicencas::TFormCadLicencas(QWidget *parent)
    : TFormCadDescricao(parent, QStringLiteral("Cadastro de Licenças"), QStringLiteral("select * from RECH_LICENCAS"),
                        QStringLiteral("RECH_LICENCAS"), QStringLiteral("CODLICENCA"), QStringLiteral("DESCLICENCA"),
                        QStringLiteral("RECH_LICENCAS"), QStringLiteral("CONSULTA LICENÇAS"))
{
}

// The focus is set after the base action, so the cursor ends up in the description whatever the
// base did with it.
void TFormCadLicencas::actNovoExecute()
{
    TMasterCad::actNovoExecute();
    edDescricao->setFocus();
}

void TFormCadLicencas::actEditarExecute()
{
    TMasterCad::actEditarExecute();
    edDescricao->setFocus();
}

// ---------------------------------------------------------------------------------------------
TFcadTiposProcesso::TFcadTiposProcesso(QWidget *parent) : TMasterCad(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Tipos de Processo"));
    Query.setSql(QStringLiteral("select * from zent_tipoprocessos order  by descricao"));
    Query.setUpdateTarget(QStringLiteral("ZENT_TIPOPROCESSOS"), {QStringLiteral("CODTIPOPROCESSO")});
    campo(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Flag::Ambos);
    // This key carries Flag::Obrigatorio, while the other registers give theirs Flag::Nenhum;
    // actNovoExecute puts a 0 in it for a new record.
    campo(QStringLiteral("CODTIPOPROCESSO"), QString(), Flag::Obrigatorio);

    auto *v = new QVBoxLayout(centro());
    v->setContentsMargins(8, 8, 8, 8);
    pnlDados = new QWidget(centro());
    QGridLayout *g = grelha(pnlDados, 420);
    // Replaces the 10, 8, 10, 10 margins set by grelha, because the outer layout already leaves 8
    // on every side.
    g->setContentsMargins(0, 0, 0, 4);
    edDescricao = caixa(g, 0, 0, QStringLiteral("Descrição do Tipo:"), new QLineEdit());
    binder().texto(edDescricao, QStringLiteral("DESCRICAO"), Binder::Caixa::Maiusculas);
    pnlGrade = new QWidget(centro());
    auto *vg = new QVBoxLayout(pnlGrade);
    vg->setContentsMargins(0, 0, 0, 0);
    // The grid works on Query itself, the same data set the description box is bound to, so both
    // follow one current record.
    grdTipos = new Grade(Query, pnlGrade);
    // The key was not hidden above; naming the columns keeps the grid to the description.
    grdTipos->setColunas({{QStringLiteral("DESCRICAO"), QString()}});
    grdTipos->setMinimumHeight(220);
    vg->addWidget(grdTipos);
    v->addWidget(pnlDados);
    v->addWidget(pnlGrade, 1);
    // The form opens in browsing mode: grid usable, description read-only.
    paineisEdicao(false);

    FONTE_PESQUISA = QStringLiteral("ZENT_TIPOPROCESSOS");
    TITULO_PESQUISA = QStringLiteral("Tipos de Processo");
}

// Keeps exactly one side open to the user. While a record is edited the grid is disabled, so that
// nobody can move Query to another row through it with changes pending.
void TFcadTiposProcesso::paineisEdicao(bool editando)
{
    defineSomenteLeituraPainel(pnlDados, !editando);
    pnlGrade->setEnabled(!editando);
}

void TFcadTiposProcesso::actNovoExecute()
{
    // The panels switch before the focus is set: disabling a grid that holds the focus makes Qt
    // move it elsewhere, and setFocus then brings it to the description.
    paineisEdicao(true);
    edDescricao->setFocus();
    TMasterCad::actNovoExecute();
    // The database gives the real key when the row is inserted.
    Query.setValue(QStringLiteral("CODTIPOPROCESSO"), 0);
}

// Follows the same order as actNovoExecute: panels, focus, then the base action.
void TFcadTiposProcesso::actEditarExecute()
{
    paineisEdicao(true);
    edDescricao->setFocus();
    TMasterCad::actEditarExecute();
}

void TFcadTiposProcesso::actSalvarExecute()
{
    // The panels go back to browsing only once the base save has returned; an exception leaving it
    // skips that step and keeps the description open for correction.
    TMasterCad::actSalvarExecute();
    paineisEdicao(false);
}

void TFcadTiposProcesso::actCancelarExecute()
{
    // The base action comes first here too, so the grid is enabled again only after the cancel has
    // finished.
    TMasterCad::actCancelarExecute();
    paineisEdicao(false);
}

// ---------------------------------------------------------------------------------------------
TFormCadPlanosSaude::TFormCadPlanosSaude(QWidget *parent) : TMasterCad(parent)
{
    setWindowTitle(QStringLiteral("PLANOS DE SAÚDE"));
    Query.setSql(QStringLiteral("select * from RECH_PLANOSSAUDE"));
    Query.setUpdateTarget(QStringLiteral("RECH_PLANOSSAUDE"), {QStringLiteral("CODPLANOSAUDE")});
    campo(QStringLiteral("CODPLANOSAUDE"), QString(), Flag::Nenhum).visible = false;
    campo(QStringLiteral("NOMEPLANO"), QString(), Flag::Ambos);
    QGridLayout *g = grelha(centro(), 480);
    edNomePlano = caixa(g, 0, 0, QStringLiteral("Nome do Plano de Saúde"), new QLineEdit());
    binder().texto(edNomePlano, QStringLiteral("NOMEPLANO"));
    grdPlanos = new Grade(Query, centro());
    // The second string is the column's heading in the grid; the field itself was declared without
    // a title.
    grdPlanos->setColunas({{QStringLiteral("NOMEPLANO"), QStringLiteral("NOME DO PLANO")}});
    grdPlanos->setMinimumHeight(200);
    // This call uses raw grid rows, not the doubled rows of caixa: the name's label and box fill 0
    // and 1, so the grid goes in 2.
    g->addWidget(grdPlanos, 2, 0);
    FONTE_PESQUISA = QStringLiteral("RECH_PLANOSSAUDE");
    TITULO_PESQUISA = QStringLiteral("CADASTRO DE PLANOS DE SAÚDE");
}

void TFormCadPlanosSaude::actNovoExecute()
{
    edNomePlano->setFocus();
    TMasterCad::actNovoExecute();
}

void TFormCadPlanosSaude::actEditarExecute()
{
    // Starts the edit first and moves the focus last, so the cursor stays in the plan name.
    TMasterCad::actEditarExecute();
    edNomePlano->setFocus();
}

// ---------------------------------------------------------------------------------------------
TFormCadInstituicoesEnsino::TFormCadInstituicoesEnsino(QWidget *parent)
    : TMasterCad(parent), QryPaises(Query.conexao())
{
    setWindowTitle(QStringLiteral("Cadastro de Instituições de Ensino"));
    Query.setSql(QStringLiteral("select  * from    GER_IES"));
    Query.setUpdateTarget(QStringLiteral("GER_IES"), {QStringLiteral("CODIES")});
    campo(QStringLiteral("CODIES"), QString(), Flag::Nenhum).visible = false;
    campo(QStringLiteral("NOME"), QStringLiteral("Descrição:"), Flag::Ambos);
    campo(QStringLiteral("CODMEC"), QStringLiteral("Código MEC:"), Flag::Ambos);
    campo(QStringLiteral("SIGLA"), QStringLiteral("Sigla:"), Flag::Pesquisavel);
    campo(QStringLiteral("CODPAIS"), QStringLiteral("País:"), Flag::Obrigatorio);
    campo(QStringLiteral("TIPO"), QStringLiteral("Tipo:"), Flag::Obrigatorio);

    // QryPaises shares Query's connection. The initialiser list may read it because the base
    // class, Query included, is built before this member.
    QryPaises.setSql(QStringLiteral("select CODPAIS, NOME from ger_paises order by NOME"));
    QryPaises.open(); // before the framework's creation

    // The form is three columns wide: the name spans all three, the next row holds three boxes and
    // the country spans two. Logical row 2 lands in grid rows 4 and 5.
    QGridLayout *g = grelha(centro(), 520);
    edNome = caixa(g, 0, 0, QStringLiteral("Descrição:"), new QLineEdit(), 3);
    edCodMec = caixa(g, 1, 0, QStringLiteral("Código MEC:"), new QLineEdit());
    edSigla = caixa(g, 1, 1, QStringLiteral("Sigla:"), new QLineEdit());
    cbTipo = caixa(g, 1, 2, QStringLiteral("Tipo:"), new QComboBox());
    cbPais = caixa(g, 2, 0, QStringLiteral("País:"), new QComboBox(), 2);
    g->setColumnStretch(1, 1);
    binder().texto(edNome, QStringLiteral("NOME"));
    binder().texto(edCodMec, QStringLiteral("CODMEC"));
    binder().texto(edSigla, QStringLiteral("SIGLA"));
    // Ties CODPAIS of the institution to CODPAIS of the country list, with NOME as the text; the
    // list was opened above so that its rows are there.
    binder().lookup(cbPais, QStringLiteral("CODPAIS"), QryPaises, QStringLiteral("CODPAIS"), QStringLiteral("NOME"));
    // The types are a fixed list in the code, so a new one is added here and not in a table.
    binder().fixo(cbTipo, QStringLiteral("TIPO"),
                  {QStringLiteral("Estrangeiro"), QStringLiteral("Graduação"), QStringLiteral("Pós-Graduação"),
                   QStringLiteral("Ensino Médio")});
    FONTE_PESQUISA = QStringLiteral("GER_IES");
    TITULO_PESQUISA = QStringLiteral("CONSULTA INSTITUIÇÕES DE ENSINO");
}

// ---------------------------------------------------------------------------------------------
TFormCadFormacoes::TFormCadFormacoes(QWidget *parent)
    : TFormCadDescricao(parent, QStringLiteral("CADASTRO DE FORMAÇÕES"),
                        QStringLiteral("select * from rech_formacoes order by descricao"),
                        QStringLiteral("RECH_FORMACOES"), QStringLiteral("CODFORMACAO"), QStringLiteral("DESCRICAO"),
                        QStringLiteral("RECH_FORMACOES"), QStringLiteral("TABELA DE FORMACOES"))
{
}

// After the parent come seven strings in a row: caption, statement, table, key, description
// column, search source and search title. The compiler cannot notice two of them swapped.
TFormCadEscolaridades::TFormCadEscolaridades(QWidget *parent)
    : TFormCadDescricao(parent, QStringLiteral("CADASTRO DE ESCOLARIDADES"),
                        QStringLiteral("select * from rech_escolaridades order by descricao"),
                        QStringLiteral("RECH_ESCOLARIDADES"), QStringLiteral("CODESCOLARIDADE"),
                        QStringLiteral("DESCRICAO"), QStringLiteral("RECH_ESCOLARIDADES"),
                        QStringLiteral("TABELA DE ESCOLARIDADES"))
{
}

// A further register of this shape needs only such a constructor, its class with executar, and an
// entry in registraJanelasFramework if it is to be opened by name.
TFormCadEspecializacoes::TFormCadEspecializacoes(QWidget *parent)
    : TFormCadDescricao(parent, QStringLiteral("CADASTRO DE ESPECIALIZAÇÕES"),
                        QStringLiteral("select * from rech_especializacoes order by descricao"),
                        QStringLiteral("RECH_ESPECIALIZACOES"), QStringLiteral("CODESPECIALIZACAO"),
                        QStringLiteral("DESCRICAO"), QStringLiteral("RECH_ESPECIALIZACOES"),
                        QStringLiteral("TABELA DE ESPECIALIZACOES"))
{
}

} // namespace rh
