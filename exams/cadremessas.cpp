/*
 * Builds four data entry forms on top of TMasterCad: exam batches, procedure groups, procedures,
 * and the procedure rows of a servant in a batch. Each constructor gives Query its SQL, target
 * table and fields, builds the boxes, ties them to columns through binder() and names the search
 * source. The overridden actions wrap the base action with defaults, checks, focus or locking.
 * Values set straight in Query reach the boxes through carregaTodos(), and gravaTodos() goes the
 * other way. The last form searches a view but writes a table, so it swaps the SQL of Query before
 * New, Edit and Save.
 */
#include "exams/cadremessas.h"
#include "framework/registers/formulario.h"

#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/grade.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rh {

using formulario::caixa;
using formulario::grelha;

namespace {

// Decodes the literal as UTF-8, so accented captions such as "DESCRIÇÃO" come out right whatever
// the locale of the machine.
QString S(const char *t) { return QString::fromUtf8(t); }

} // namespace

// ---------------------------------------------------------------------------------------------
TFormCadRemessas::TFormCadRemessas(QWidget *parent)
    : TMasterCad(parent), QryEstados(Query.conexao()), QryConveniada(Query.conexao())
{
    setObjectName(S("TFormCadRemessas"));
    setWindowTitle(S("Cadastro de Remessas"));
    // The condition is false for each row, so this text brings the columns of the table and no
    // batch.
    Query.setSql(S("SELECT * FROM RECH_REMESSAS WHERE 0 = 1"));
    Query.setUpdateTarget(S("RECH_REMESSAS"), {S("CODREMESSA")});
    // campo() hands back the field it declares, which lets the line adjust it at once. The key
    // gets no caption and is hidden, as the user never types it here.
    campo(S("CODREMESSA"), QString(), Flag::Nenhum).visible = false;
    campo(S("DESCRICAO"), S("DESCRIÇÃO"), Flag::Ambos);
    campo(S("ANOREMESSA"), S("ANO REMESSA"), Flag::Ambos);
    campo(S("SEQ_ENVIO"), S("SEQ.ENVIO"), Flag::Pesquisavel).readOnly = true;
    campo(S("VERSAO"), S("VERSÃO"), Flag::Ambos);
    campo(S("DATAREFERENCIA"), QString(), Flag::Nenhum);
    campo(S("CODREFERENCIA"), S("COD.REFERENCIA"), Flag::Ambos);
    campo(S("NOMECONTATO"), S("NOME CONTATO"), Flag::Ambos);
    campo(S("TELEFONECONTATO"), S("TELEFONE CONTATO"), Flag::Ambos);
    campo(S("CODCONVENIADA"), S("COD.CONVENIADA"), Flag::Ambos);
    campo(S("UF"), S("UF"), Flag::Ambos);
    campo(S("TIPOEXAME"), S("TIPO EXAME"), Flag::Ambos);
    campo(S("ULT_DATAENVIO"), QString(), Flag::Nenhum).readOnly = true;

    // The state list puts " <NACIONAL>" first and never lists the pseudo-state "--".
    QryEstados.setSql(S("SELECT SIGLA, TEXTO FROM (SELECT 0 AS ORDEM, 'BR' AS SIGLA, ' <NACIONAL>' AS TEXTO "
                        "UNION ALL SELECT 1, SIGLAESTADO, concat(SIGLAESTADO, ' <ESTADUAL>') FROM GER_ESTADOS "
                        "WHERE SIGLAESTADO <> '--') e ORDER BY ORDEM, TEXTO"));
    QryEstados.open();
    // Brings one row for the session's unit, with the configured code echoed back as a column and
    // the clock of the database server. When the unit is not found the result is empty, which
    // actNovoExecute has to allow for.
    QryConveniada.setSql(S("SELECT u.NOMERESUMIDO, CAST(:CODCONVENIADA AS integer) AS CODCONVENIADA, "
                           "LOCALTIMESTAMP(0) AS SYSDATE FROM ZENT_UNIDADES u "
                           "WHERE u.CODUNIDADE = CAST(:CODUNIDADE AS integer)"));
    // A setting that is not a whole number leaves ok false, and a null of integer type is bound in
    // its place. So " 12 " gives 12, while "abc" gives a NULL CODCONVENIADA and not a misleading
    // 0.
    bool ok = false;
    const int conveniada = Settings::value(chave::GEAP_CODCONVENIADA).trimmed().toInt(&ok);
    QryConveniada.setParam(S("CODCONVENIADA"), ok ? QVariant(conveniada) : QVariant(QMetaType(QMetaType::Int)));
    QryConveniada.setParam(S("CODUNIDADE"), sessao().CodUnidade);
    QryConveniada.open();

    QGridLayout *g = grelha(centro(), 620);
    edDescricao = caixa(g, 0, 0, S("Descrição Remessa:"), new QLineEdit(), 3);
    // The validator set below takes 0 to 4 digits, because a half-typed year must be possible
    // while typing. The lower bound is therefore tested on saving, in actSalvarExecute.
    edAno = caixa(g, 1, 0, S("Ano da Remessa:"), new QLineEdit());
    // Only the digits 0 to 9 can be typed in the year.
    edAno->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]{0,4}")), edAno));
    edVersao = caixa(g, 1, 1, S("Versão do layout:"), new QLineEdit());
    edCodReferencia = caixa(g, 1, 2, S("Cód.Referência:"), new QLineEdit());
    edDataReferencia = caixa(g, 2, 0, S("Data da Referência:"), new QLineEdit());

    auto *contato = new QGroupBox(S("CONTATO:"));
    auto *gc = new QGridLayout(contato);
    edNomeContato = caixa(gc, 0, 0, S("Nome:"), new QLineEdit());
    edTelefoneContato = caixa(gc, 0, 1, S("Telefone:"), new QLineEdit());
    gc->setColumnStretch(0, 3);
    gc->setColumnStretch(1, 1);
    g->addWidget(contato, 6, 0, 1, 3);

    auto *conv = new QGroupBox(S("CONVENIADA:"));
    auto *gv = new QGridLayout(conv);
    cbConveniada = caixa(gv, 0, 0, S("Nome:"), new QComboBox());
    cbConveniada->setFocusPolicy(Qt::NoFocus); // skipped by the Tab key
    cbUF = caixa(gv, 0, 1, S("UF:"), new QComboBox());
    gv->setColumnStretch(0, 2);
    gv->setColumnStretch(1, 1);
    g->addWidget(conv, 7, 0, 1, 3);

    auto *tipo = new QGroupBox(S("Tipo de Exame:"));
    auto *ht = new QHBoxLayout(tipo);
    rgTipoExame = new QButtonGroup(this);
    // The position in this list becomes the button id, 0 to 2, and the values bound to TIPOEXAME
    // further down follow the same order. Reordering one list without the other would store the
    // wrong type.
    const QStringList itens{S("Admissional"), S("Periódico"), S("Demissional")};
    for (int i = 0; i < itens.size(); ++i) {
        auto *r = new QRadioButton(itens.at(i), tipo);
        rgTipoExame->addButton(r, i);
        ht->addWidget(r);
    }
    g->addWidget(tipo, 8, 0, 1, 3);
    g->setColumnStretch(2, 1);

    binder().texto(edDescricao, S("DESCRICAO"));
    binder().texto(edAno, S("ANOREMESSA"));
    binder().texto(edVersao, S("VERSAO"));
    binder().texto(edCodReferencia, S("CODREFERENCIA"));
    binder().data(edDataReferencia, S("DATAREFERENCIA"));
    binder().texto(edNomeContato, S("NOMECONTATO"));
    binder().texto(edTelefoneContato, S("TELEFONECONTATO"));
    // Both combos show a text and store a key: NOMERESUMIDO for CODCONVENIADA, TEXTO for SIGLA.
    // The national entry is thus stored as "BR", although the list shows " <NACIONAL>".
    binder().lookup(cbConveniada, S("CODCONVENIADA"), QryConveniada, S("CODCONVENIADA"), S("NOMERESUMIDO"));
    binder().lookup(cbUF, S("UF"), QryEstados, S("SIGLA"), S("TEXTO"));
    // Paired by position with the buttons: Admissional "1", Periódico "2", Demissional "3".
    binder().radio(rgTipoExame, S("TIPOEXAME"), {S("1"), S("2"), S("3")});

    FONTE_PESQUISA = S("RECH_REMESSAS");
    TITULO_PESQUISA = S("CONSULTA REMESSAS");
}

void TFormCadRemessas::actNovoExecute()
{
    TMasterCad::actNovoExecute();
    // The defaults below may only be written into a record that is being edited, so nothing is
    // done when the base action did not start one.
    if (!Query.editando())
        return;
    // Without a row for the campus the contracted party stays null and the user sees an empty
    // combo.
    Query.setValue(S("CODCONVENIADA"), QryConveniada.isEmpty() ? QVariant() : QryConveniada.value(S("CODCONVENIADA")));
    // "2" is Periódico in the value list bound in the constructor.
    Query.setValue(S("TIPOEXAME"), S("2"));
    // The year comes from the database server and not from the workstation's clock: a SYSDATE of 5
    // March 2024 gives "2024". With no row there is no date, and the year is left for the user to
    // type.
    if (!QryConveniada.isEmpty())
        Query.setValue(S("ANOREMESSA"), QString::number(QryConveniada.value(S("SYSDATE")).toDate().year()));
    // The defaults went into Query behind the boxes' backs. They are loaded into the boxes here,
    // so that the user sees them.
    binder().carregaTodos();
    edDescricao->setFocus();
}

// Stops a save whose year is too short before the base action sees it: "202" is refused with a
// message and the form stays in edit. Longer years cannot be typed, because the validator ends at
// four digits.
void TFormCadRemessas::actSalvarExecute()
{
    if (Query.editando() && edAno->text().size() < 4) {
        Dialogos::instancia().aviso(S("Ano da Remessa deve ter tamanho 4!"));
        return;
    }
    TMasterCad::actSalvarExecute();
}

// ---------------------------------------------------------------------------------------------
TFormCadProcedimentosGrupos::TFormCadProcedimentosGrupos(QWidget *parent) : TMasterCad(parent)
{
    setObjectName(S("TFormCadProcedimentosGrupos"));
    setWindowTitle(S("Cadastro de Grupos de Procedimentos"));
    // Unlike the other forms here, this one reads the whole table, since the grid below lists the
    // groups.
    Query.setSql(S("SELECT * FROM RECH_PROCEDIMENTOSGRUPOS"));
    Query.setUpdateTarget(S("RECH_PROCEDIMENTOSGRUPOS"), {S("CODGRUPO")});
    campo(S("CODGRUPO"), QString(), Flag::Nenhum).visible = false;
    campo(S("DESCRICAO"), QString(), Flag::Ambos);
    QGridLayout *g = grelha(centro(), 420);
    edDescricao = caixa(g, 0, 0, S("Descrição do Grupo:"), new QLineEdit());
    // The grid and the description box work on the same Query, so the row chosen in the grid is
    // the one that the box shows and the form edits.
    grdGrupos = new Grade(Query, centro());
    grdGrupos->setColunas({{S("DESCRICAO"), S("Descrição do Grupo")}});
    grdGrupos->setMinimumHeight(220);
    g->addWidget(grdGrupos, 2, 0);
    binder().texto(edDescricao, S("DESCRICAO"));
    FONTE_PESQUISA = S("RECH_PROCEDIMENTOSGRUPOS");
    TITULO_PESQUISA = S("CONSULTA GRUPOS DE PROCEDIMENTOS");
}

void TFormCadProcedimentosGrupos::actNovoExecute()
{
    TMasterCad::actNovoExecute();
    edDescricao->setFocus();
}

void TFormCadProcedimentosGrupos::actEditarExecute()
{
    TMasterCad::actEditarExecute();
    edDescricao->setFocus();
}

// ---------------------------------------------------------------------------------------------
TFormCadProcedimentos::TFormCadProcedimentos(QWidget *parent) : TMasterCad(parent), QryGrupos(Query.conexao())
{
    setObjectName(S("TFormCadProcedimentos"));
    setWindowTitle(S("Cadastro de Procedimentos"));
    Query.setSql(S("SELECT * FROM RECH_PROCEDIMENTOS WHERE 0 = 1"));
    Query.setUpdateTarget(S("RECH_PROCEDIMENTOS"), {S("CODPROCEDIMENTO")});
    // The code has a caption and a box of its own, because here the user types the key. The
    // batches and the groups hide theirs.
    campo(S("CODPROCEDIMENTO"), S("Código"), Flag::Ambos);
    campo(S("DESCRICAO"), S("Descrição"), Flag::Ambos);
    campo(S("CODGRUPO"), QString(), Flag::Obrigatorio);
    // Feeds the group combo. It is sorted by description, and actNovoExecute relies on that when
    // it takes the first row as the default.
    QryGrupos.setSql(S("SELECT CODGRUPO, DESCRICAO FROM RECH_PROCEDIMENTOSGRUPOS ORDER BY DESCRICAO"));
    QryGrupos.open();
    QGridLayout *g = grelha(centro(), 520);
    edCodigo = caixa(g, 0, 0, S("Código:"), new QLineEdit());
    edCodigo->setMaximumWidth(140);
    edDescricao = caixa(g, 1, 0, S("Descrição:"), new QLineEdit());
    cbGrupo = caixa(g, 2, 0, S("Grupo:"), new QComboBox());
    binder().texto(edCodigo, S("CODPROCEDIMENTO"));
    binder().texto(edDescricao, S("DESCRICAO"));
    binder().lookup(cbGrupo, S("CODGRUPO"), QryGrupos, S("CODGRUPO"), S("DESCRICAO"));
    FONTE_PESQUISA = S("rech_procedimentos");
    TITULO_PESQUISA = S("CONSULTA PROCEDIMENTOS");
}

void TFormCadProcedimentos::actNovoExecute()
{
    TMasterCad::actNovoExecute();
    // The default group is the first by description: with "Clínicos" and "Laboratoriais" a new
    // procedure starts in "Clínicos". With no groups registered the field is left empty.
    if (Query.editando() && QryGrupos.isOpen() && !QryGrupos.isEmpty()) {
        QryGrupos.first();
        Query.setValue(S("CODGRUPO"), QryGrupos.value(S("CODGRUPO")));
        binder().carregaTodos();
    }
    edCodigo->setFocus();
}

// ---------------------------------------------------------------------------------------------
namespace {
// The three text columns are typed placeholders. The fields NOME, DESREMESSA and DESPROCEDIMENTO
// are declared for the search, where the view supplies them, but the table has no such columns.
// With the placeholders both sources have the same six columns.
const char *const sqlBaseRemessasProcedimentos =
    "SELECT CODREMESSA, CODUSUARIO, CODPROCEDIMENTO, CAST('' AS varchar(40)) AS NOME, "
    "CAST('' AS varchar(50)) AS DESREMESSA, CAST('' AS varchar(100)) AS DESPROCEDIMENTO "
    "FROM RECH_REMESSASPROCEDIMENTOS";
} // namespace

TFormCadRemessasProcedimentos::TFormCadRemessasProcedimentos(QWidget *parent)
    : TMasterCad(parent), QryRemessas(Query.conexao()), QryServidores(Query.conexao()),
      QryProcedimentos(Query.conexao())
{
    setObjectName(S("TFormCadRemessasProcedimentos"));
    setWindowTitle(S("Lançamento de Procedimentos dos Servidores"));
    Query.setSql(S(sqlBaseRemessasProcedimentos) + S(" WHERE 0 = 1"));
    // The three columns together are the key, and the user can change each of them. That is why
    // actSalvarExecute has to work with the keys as they are after editing.
    Query.setUpdateTarget(S("RECH_REMESSASPROCEDIMENTOS"), {S("CODREMESSA"), S("CODUSUARIO"), S("CODPROCEDIMENTO")});
    campo(S("CODREMESSA"), QString(), Flag::Obrigatorio);
    campo(S("CODUSUARIO"), QString(), Flag::Obrigatorio);
    campo(S("CODPROCEDIMENTO"), QString(), Flag::Obrigatorio);
    // This and the next two fields are read-only: they exist for searching and have no column in
    // the table to be written to.
    campo(S("NOME"), QString(), Flag::Pesquisavel).readOnly = true;
    campo(S("DESREMESSA"), QString(), Flag::Pesquisavel).readOnly = true;
    campo(S("DESPROCEDIMENTO"), QString(), Flag::Pesquisavel).readOnly = true;

    // The text joins year and description, such as "2024-Admissionais". CODREMESSA settles the
    // order of batches with equal descriptions.
    QryRemessas.setSql(S("SELECT CODREMESSA, concat(ANOREMESSA, '-', DESCRICAO) AS TEXTO FROM RECH_REMESSAS "
                         "ORDER BY DESCRICAO, CODREMESSA"));
    // Every profile but "A" sees only the servants of the session's campus: in the list of
    // names and in what the search finds.
    const bool restrito = !sessao().administrador();
    // The campus clause and its parameter depend on the same flag. They have to stay together, or
    // the statement and its bound values would no longer match.
    QryServidores.setSql(S("SELECT CODUSUARIO, NOME, NUMMATRIC FROM ZENT_VW_SERVIDORES ") +
                         (restrito ? S("WHERE CODUNIDADE = CAST(:CODUNIDADE AS integer) ") : QString()) +
                         S("ORDER BY NOME, CODUSUARIO"));
    if (restrito)
        QryServidores.setParam(S("CODUNIDADE"), sessao().CodUnidade);
    // The left join keeps procedures whose group is not found. The order is by the second column,
    // the shown text, and then by code.
    QryProcedimentos.setSql(S("SELECT p.CODPROCEDIMENTO, concat(g.DESCRICAO, '-', p.DESCRICAO) AS TEXTO "
                              "FROM RECH_PROCEDIMENTOS p LEFT JOIN RECH_PROCEDIMENTOSGRUPOS g "
                              "ON g.CODGRUPO = p.CODGRUPO ORDER BY 2, 1"));
    QryRemessas.open();
    QryServidores.open();
    QryProcedimentos.open();

    auto *v = new QVBoxLayout(centro());
    // Holds the three combos, so that one setEnabled() call locks or frees the whole input area.
    pnlDados = new QWidget(centro());
    auto *pv = new QVBoxLayout(pnlDados);
    // Puts a combo into a titled box of its own, adds the box to the panel and returns the same
    // combo for the member to keep.
    auto grupo = [this, pv](const QString &titulo, const QString &rotulo, QComboBox *cb) {
        auto *gb = new QGroupBox(titulo, pnlDados);
        QGridLayout *g = grelha(gb, 560);
        caixa(g, 0, 0, rotulo, cb);
        pv->addWidget(gb);
        return cb;
    };
    cbRemessa = grupo(S("Remessa:"), S("Descrição:"), new QComboBox());
    cbServidor = grupo(S("Servidor:"), S("Nome:"), new QComboBox());
    cbProcedimento = grupo(S("Procedimento:"), S("Descrição:"), new QComboBox());
    v->addWidget(pnlDados);
    binder().lookup(cbRemessa, S("CODREMESSA"), QryRemessas, S("CODREMESSA"), S("TEXTO"));
    binder().lookup(cbServidor, S("CODUSUARIO"), QryServidores, S("CODUSUARIO"), S("NOME"));
    binder().lookup(cbProcedimento, S("CODPROCEDIMENTO"), QryProcedimentos, S("CODPROCEDIMENTO"), S("TEXTO"));

    // The search reads this view, while saving goes to the table named in setUpdateTarget. For
    // restricted profiles FILTRO_FIXO, set below, ends in " AND " because another condition is
    // expected after it.
    FONTE_PESQUISA = S("RECH_VW_REMESSASPROCEDIMENTOS");
    TITULO_PESQUISA = S("CONSULTA PROCEDIMENTOS DE SERVIDORES");
    LISTA_CAMPOS = S("CODREMESSA, CODUSUARIO, CODPROCEDIMENTO, NOME, DESREMESSA, DESPROCEDIMENTO");
    // The campus is the session's number, never typed text.
    if (restrito)
        FILTRO_FIXO = S("CODUSUARIO IN (SELECT CODUSUARIO FROM ZENT_VW_SERVIDORES WHERE CODUNIDADE = %1) AND ")
                          .arg(sessao().CodUnidade);
    // Locked until New or Edit puts Query into an editing state.
    pnlDados->setEnabled(false);
}

// Sets the lock again from the real state of Query each time the form appears, after the base
// class has done its own work.
void TFormCadRemessasProcedimentos::showEvent(QShowEvent *e)
{
    TMasterCad::showEvent(e);
    pnlDados->setEnabled(Query.editando());
}

// Notes the three keys of the current row and reopens Query on the table with just that row. If a
// search stands on batch 7, servant 120, procedure 33, Query then holds only this row, read from
// RECH_REMESSASPROCEDIMENTOS.
void TFormCadRemessasProcedimentos::estreita()
{
    // Only for plain browsing. Closing Query during an edit would drop the pending changes, and a
    // closed Query has no row to take keys from.
    if (Query.estado() != DataSet::Estado::Navegando)
        return;
    // The keys have to be read before close(), since the row is gone afterwards.
    const bool vazio = Query.isEmpty();
    const QVariant r = vazio ? QVariant() : Query.value(S("CODREMESSA"));
    const QVariant u = vazio ? QVariant() : Query.value(S("CODUSUARIO"));
    const QVariant p = vazio ? QVariant() : Query.value(S("CODPROCEDIMENTO"));
    Query.close();
    if (vazio) {
        Query.setSql(S(sqlBaseRemessasProcedimentos) + S(" WHERE 0 = 1"));
    } else {
        Query.setSql(S(sqlBaseRemessasProcedimentos) +
                     S(" WHERE CODREMESSA = CAST(:K_REMESSA AS integer) AND CODUSUARIO = CAST(:K_USUARIO AS integer) "
                       "AND CODPROCEDIMENTO = CAST(:K_PROCEDIMENTO AS integer)"));
        Query.setParam(S("K_REMESSA"), r);
        Query.setParam(S("K_USUARIO"), u);
        Query.setParam(S("K_PROCEDIMENTO"), p);
    }
    Query.open();
    // Keeps the base's copy of the statement equal to the one now open, as actSalvarExecute also
    // does.
    SQL_ORIGINAL = Query.sql();
}

void TFormCadRemessasProcedimentos::actNovoExecute()
{
    // Must come before the base action, so that the new record is started on the table query and
    // not on the view.
    estreita();
    TMasterCad::actNovoExecute();
    // If the base action did not start an edit, the panel stays locked.
    pnlDados->setEnabled(Query.editando());
}

void TFormCadRemessasProcedimentos::actEditarExecute()
{
    estreita();
    TMasterCad::actEditarExecute();
    pnlDados->setEnabled(Query.editando());
}

void TFormCadRemessasProcedimentos::actSalvarExecute()
{
    // The servant is tested by the shown text, so a combo with no choice is refused here with its
    // own message, before anything is written to Query.
    if (Query.editando() && cbServidor->currentText().trimmed().isEmpty()) {
        Dialogos::instancia().aviso(S("O campo Servidor deve ser preenchido obrigatoriamente!"));
        return;
    }
    // Moves the combos' choices into Query first, because the parameters below are read from it.
    // Without this step they would carry the keys from before the edit.
    binder().gravaTodos();
    // After the save the row is read again by the keys it now has.
    Query.setSql(S(sqlBaseRemessasProcedimentos) +
                 S(" WHERE CODREMESSA = CAST(:K_REMESSA AS integer) AND CODUSUARIO = CAST(:K_USUARIO AS integer) "
                   "AND CODPROCEDIMENTO = CAST(:K_PROCEDIMENTO AS integer)"));
    // If servant 120 was changed to 121, K_USUARIO has to be 121: a search for 120 would no longer
    // find the saved row.
    Query.setParam(S("K_REMESSA"), Query.value(S("CODREMESSA")));
    Query.setParam(S("K_USUARIO"), Query.value(S("CODUSUARIO")));
    Query.setParam(S("K_PROCEDIMENTO"), Query.value(S("CODPROCEDIMENTO")));
    SQL_ORIGINAL = Query.sql();
    TMasterCad::actSalvarExecute();
    // The panel is locked only after a successful save. After a failure it stays open for the user
    // to correct the entry.
    if (salvo())
        pnlDados->setEnabled(false);
}

void TFormCadRemessasProcedimentos::actCancelarExecute()
{
    TMasterCad::actCancelarExecute();
    pnlDados->setEnabled(false);
}

void TFormCadRemessasProcedimentos::actLocalizarExecute()
{
    TMasterCad::actLocalizarExecute();
    // What the search finds is for viewing. Edit first narrows Query to the table row and then
    // frees the panel.
    pnlDados->setEnabled(false);
}

} // namespace rh
