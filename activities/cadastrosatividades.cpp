/*
 * Builds three registers on TMasterCad: main activities, their percentage bands and the reference
 * salary. Each constructor gives the inherited Query its SQL and fields, lays out the controls,
 * binds them to columns and fills in the search settings. The action overrides add defaults, focus
 * and checks around the base action. On a save, values pass from the controls through the binder
 * into Query, and steps hooked in before the post make the last changes to the row. Lookup
 * datasets are opened before they are bound to their combo boxes.
 */
#include "activities/cadastrosatividades.h"
#include "framework/registers/formulario.h"

#include "activities/teclas.h"
#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QGroupBox>

namespace rh {

using formulario::caixa;
using formulario::grelha;

namespace {

// Decodes the literal as UTF-8, which the accented captions and the SQL texts with "Não" and "Nº"
// need.
QString s(const char *t) { return QString::fromUtf8(t); }

} // namespace

// ---------------------------------------------------------------------------------------------
TFormCadAtividadesMaster::TFormCadAtividadesMaster(QWidget *parent)
    : TMasterCad(parent), QryDecretos(Query.conexao()), QryPortarias(Query.conexao())
{
    setObjectName(QStringLiteral("TFormCadAtividadesMaster"));
    setWindowTitle(s("Cadastro de Atividades Principais"));
    // The limit follows the ordering, so the rows shown are the first by code.
    Query.setSql(QStringLiteral("select CODATIVMASTER, DESCRATIVMASTER, CODDECRETO, CODPORTARIA, EM_VIGOR "
                                "from RECH_ATIVIDADES_MASTER order by CODATIVMASTER limit 200"));
    Query.setUpdateTarget(QStringLiteral("RECH_ATIVIDADES_MASTER"), {QStringLiteral("CODATIVMASTER")});
    campo(QStringLiteral("DESCRATIVMASTER"), s("Descrição da Atividade"), Flag::Ambos);
    campo(QStringLiteral("CODATIVMASTER"), QString(), Flag::Nenhum);
    campo(QStringLiteral("CODDECRETO"), QString(), Flag::Nenhum);
    campo(QStringLiteral("CODPORTARIA"), QString(), Flag::Nenhum);
    campo(QStringLiteral("EM_VIGOR"), QString(), Flag::Nenhum);

    // The union puts a made-up row with code -1 ahead of the real decrees: its PRIMEIRO is 0 and
    // theirs is 1, so it sorts first whatever its text. Decree 12 of 5 March 2020, in force, reads
    // "Nº 12 - 05/03/20- Em vigor: Sim".
    QryDecretos.setSql(s("select CODDECRETO, TEXTO from ("
                         " select -1 as CODDECRETO, '<NÃO HÁ>' as TEXTO, 0 as PRIMEIRO"
                         " union all"
                         " select CODDECRETO, concat('Nº ', NRDECRETO, ' - ', to_char(DATADECRETO, 'DD/MM/YY'),"
                         " '- Em vigor: ', case when EMVIGOR = 'S' then 'Sim' else 'Não' end), 1"
                         " from RECH_DECRETOS) d order by PRIMEIRO, TEXTO"));
    // Same scheme as the decrees, with ORDEM as a separate sort text that is not shown. The inner
    // join means an ordinance is offered only when its CODDECRETO matches a decree, whose number
    // and date complete the line.
    QryPortarias.setSql(s("select CODPORTARIA, TEXTO from ("
                          " select -1 as CODPORTARIA, '<NÃO HÁ>' as TEXTO, '' as ORDEM, 0 as PRIMEIRO"
                          " union all"
                          " select P.CODPORTARIA,"
                          " concat('Nº ', P.NRPORTARIA, ' - ', to_char(P.DATAPORTARIA, 'DD/MM/YY'),"
                          " '- Nº Decreto: ', D.NRDECRETO, ' - ', to_char(D.DATADECRETO, 'DD/MM/YY')),"
                          " concat(to_char(P.DATAPORTARIA, 'DD/MM/YYYY'), ' - Nº ', P.NRPORTARIA, ' - ',"
                          " '- Nº Decreto: ', D.NRDECRETO, ' - ', to_char(D.DATADECRETO, 'DD/MM/YY')), 1"
                          " from RECH_PORTARIAS P join RECH_DECRETOS D on D.CODDECRETO = P.CODDECRETO) p"
                          " order by PRIMEIRO, ORDEM"));

    QGridLayout *g = grelha(centro(), 560);
    memoDescricao = caixa(g, 0, 0, s("Descrição da Atividade*:"), new QPlainTextEdit(), 2);
    memoDescricao->setFixedHeight(70);
    chkEmVigor = new QCheckBox(s("Em vigor"));
    g->addWidget(chkEmVigor, 2, 0, 1, 2);
    cbDecreto = caixa(g, 2, 0, s("Decreto:"), new QComboBox(), 2);
    cbPortaria = caixa(g, 3, 0, s("Portaria:"), new QComboBox(), 2);
    g->setRowStretch(8, 1);

    // Both lists are open before the lookups below bind the combo boxes to their rows.
    QryDecretos.open();
    QryPortarias.open();
    binder().memo(memoDescricao, QStringLiteral("DESCRATIVMASTER"));
    // Ticked stands for "S" and clear for "N". A new row starts with "N", so its box starts clear.
    binder().marca(chkEmVigor, QStringLiteral("EM_VIGOR"), QStringLiteral("S"), QStringLiteral("N"));
    binder().lookup(cbDecreto, QStringLiteral("CODDECRETO"), QryDecretos, QStringLiteral("CODDECRETO"),
                    QStringLiteral("TEXTO"));
    binder().lookup(cbPortaria, QStringLiteral("CODPORTARIA"), QryPortarias, QStringLiteral("CODPORTARIA"),
                    QStringLiteral("TEXTO"));
    // "<NÃO HÁ>" (-1) is stored as no decree / no ordinance; it runs after the binder has
    // written the lists, so nothing writes -1 back.
    connect(&Query, &DataSet::beforePost, this, [this] {
        // Choosing "<NÃO HÁ>" puts -1 in the row, and -1 is the code of no real decree or
        // ordinance. A row with CODDECRETO -1 and CODPORTARIA 7 is therefore posted with a null
        // decree and ordinance 7.
        for (const QString &c : {QStringLiteral("CODDECRETO"), QStringLiteral("CODPORTARIA")}) {
            // Compared as text, so the match holds whether the -1 arrived as the integer set by
            // actNovoExecute or as the type the list query returned.
            if (!Query.isNull(c) && Query.value(c).toString() == QLatin1String("-1"))
                Query.setValue(c, QVariant());
        }
    });

    // The search covers the same table, columns and ceiling of 200 rows as the opening query, so
    // its result fits the fields and bindings set up above.
    FONTE_PESQUISA = QStringLiteral("RECH_ATIVIDADES_MASTER");
    TITULO_PESQUISA = QStringLiteral("TABELA DE ATIVIDADES PRINCIPAIS");
    LISTA_CAMPOS = QStringLiteral("CODATIVMASTER,DESCRATIVMASTER, CODDECRETO, CODPORTARIA, EM_VIGOR");
    LIMITE_PESQUISA = 200;
}

// The base action comes first because the defaults below need the new row it opens. The two -1
// values select "<NÃO HÁ>" in the combo boxes, and the beforePost step turns them into null if
// they are still there at the save.
void TFormCadAtividadesMaster::actNovoExecute()
{
    TMasterCad::actNovoExecute();
    Query.setValue(QStringLiteral("EM_VIGOR"), QStringLiteral("N"));
    // A new activity rests on no decree or ordinance until one is chosen.
    Query.setValue(QStringLiteral("CODDECRETO"), -1);
    Query.setValue(QStringLiteral("CODPORTARIA"), -1);
    memoDescricao->setFocus();
}

// The focus moves after the base action has opened the edit, since Qt gives no focus to a disabled
// control.
void TFormCadAtividadesMaster::actEditarExecute()
{
    TMasterCad::actEditarExecute();
    memoDescricao->setFocus();
}

// ---------------------------------------------------------------------------------------------
TFormCadAtividadesPercentuais::TFormCadAtividadesPercentuais(QWidget *parent)
    : TMasterCad(parent), QryAtividadesMaster(Query.conexao())
{
    setObjectName(QStringLiteral("TFormCadAtividadesPercentuais"));
    setWindowTitle(s("Cadastro de Percentuais das Atividades Principais"));
    // Used both by Query and by the search, so the two return the same fields. The main activity's
    // description comes from a subselect, not a join: a band without a matching activity still
    // appears, with a null description.
    const QString colunas = QStringLiteral(
        "P.CODPERCENTUAL_ATIVIDADE, P.CODATIVIDADEMASTER, P.DESCRPERCENTUAL_ATIVIDADE, P.PERCENTUAL, P.VALORMINIMO, "
        "(select M.DESCRATIVMASTER from RECH_ATIVIDADES_MASTER M where M.CODATIVMASTER = P.CODATIVIDADEMASTER) "
        "as DESCRATIVMASTER");
    Query.setSql(QStringLiteral("select ") + colunas +
                 QStringLiteral(" from RECH_PERCENTUAIS_ATIVIDADES P order by P.DESCRPERCENTUAL_ATIVIDADE limit 200"));
    // Writes go to the bands table alone, with the band's code identifying the row.
    // DESCRATIVMASTER belongs to another table, which is why it is declared read-only below.
    Query.setUpdateTarget(QStringLiteral("RECH_PERCENTUAIS_ATIVIDADES"), {QStringLiteral("CODPERCENTUAL_ATIVIDADE")});
    campo(QStringLiteral("CODATIVIDADEMASTER"), s("Atividade Principal"), Flag::Obrigatorio);
    campo(QStringLiteral("DESCRPERCENTUAL_ATIVIDADE"), s("Descrição Percentual"), Flag::Ambos);
    campo(QStringLiteral("PERCENTUAL"), s("Percentual"), Flag::Obrigatorio);
    campo(QStringLiteral("VALORMINIMO"), s("Valor Mínimo"), Flag::Pesquisavel);
    campo(QStringLiteral("CODPERCENTUAL_ATIVIDADE"), QString(), Flag::Nenhum);
    campo(QStringLiteral("DESCRATIVMASTER"), s("Atividade Principal"), Flag::Nenhum).readOnly = true;
    // Searches compare the band's own columns.
    for (const char *c : {"DESCRPERCENTUAL_ATIVIDADE", "VALORMINIMO", "PERCENTUAL"})
        Query.field(QString::fromLatin1(c)).origin = QStringLiteral("P.") + QString::fromLatin1(c);

    QryAtividadesMaster.setSql(QStringLiteral(
        "select CODATIVMASTER, DESCRATIVMASTER from RECH_ATIVIDADES_MASTER order by DESCRATIVMASTER"));

    QGridLayout *g = grelha(centro(), 560);
    cbAtividadeMaster = caixa(g, 0, 0, s("Atividade Principal*:"), new QComboBox(), 2);
    edDescricao = caixa(g, 1, 0, s("Descrição Percentual*:"), new QLineEdit(), 2);
    edPercentual = caixa(g, 2, 0, s("Percentual*:"), new QLineEdit());
    edValorMinimo = caixa(g, 2, 1, s("Valor Mínimo:"), new QLineEdit());
    g->setRowStretch(6, 1);
    // The comma is the decimal sign of the Brazilian number form in which these values are typed.
    FiltroTeclas::instala(edPercentual, QLatin1Char(','));
    FiltroTeclas::instala(edValorMinimo, QLatin1Char(','));
    ValorNaoNegativo::instala(edPercentual);
    ValorNaoNegativo::instala(edValorMinimo);

    // The list of main activities is ready before the window is first shown.
    QryAtividadesMaster.open();
    binder().lookup(cbAtividadeMaster, QStringLiteral("CODATIVIDADEMASTER"), QryAtividadesMaster,
                    QStringLiteral("CODATIVMASTER"), QStringLiteral("DESCRATIVMASTER"));
    binder().texto(edDescricao, QStringLiteral("DESCRPERCENTUAL_ATIVIDADE"));
    binder().texto(edPercentual, QStringLiteral("PERCENTUAL"));
    binder().texto(edValorMinimo, QStringLiteral("VALORMINIMO"));

    // The alias P has to stay: the column list and the field origins set above are all written
    // with it.
    FONTE_PESQUISA = QStringLiteral("RECH_PERCENTUAIS_ATIVIDADES P");
    TITULO_PESQUISA = QStringLiteral("TABELA DE PERCENTUAIS DAS ATIV.PRINCIPAIS");
    LISTA_CAMPOS = colunas;
    LIMITE_PESQUISA = 200;
}

// Checks the band before handing over to the base save. Each early return happens before the base
// is called, so the edit stays open with what was typed and the user can correct it. When nothing
// is being edited, the base action is called straight away.
void TFormCadAtividadesPercentuais::actSalvarExecute()
{
    if (Query.editando()) {
        try {
            // Brings the contents of the controls into Query first, because the check below reads
            // the values from Query. It also covers a field that still has the focus when the save
            // is asked for.
            binder().gravaTodos();
        } catch (const ErroValidacao &e) {
            Dialogos::instancia().aviso(e.texto());
            return;
        }
        if (!valoresNaoNegativos(Query, {{QStringLiteral("PERCENTUAL"), edPercentual},
                                         {QStringLiteral("VALORMINIMO"), edValorMinimo}}))
            return;
    }
    TMasterCad::actSalvarExecute();
}

// ---------------------------------------------------------------------------------------------
TFormCadMaiorVencimento::TFormCadMaiorVencimento(QWidget *parent) : TMasterCad(parent)
{
    setObjectName(QStringLiteral("TFormCadMaiorVencimento"));
    setWindowTitle(s("Cadastro de Maior Vencimento"));
    // With "select *" the columns come in table order, so "order by 1" sorts by the first column
    // of the table, and the limit is applied after that sort.
    Query.setSql(QStringLiteral("select * from RECH_MAIORVENCIMENTO order by 1 limit 200"));
    Query.setUpdateTarget(QStringLiteral("RECH_MAIORVENCIMENTO"), {QStringLiteral("CODMAIORVENCIMENTO")});
    campo(QStringLiteral("VENCIMENTO"), s("Maior Vencimento"), Flag::Ambos);
    campo(QStringLiteral("DATAINICIO"), s("Data Início"), Flag::Pesquisavel);
    campo(QStringLiteral("DATAFIM"), s("Data Final"), Flag::Pesquisavel);
    campo(QStringLiteral("SITUACAO"), s("Situação"), Flag::Ambos);
    campo(QStringLiteral("CODMAIORVENCIMENTO"), QString(), Flag::Nenhum);

    QGridLayout *g = grelha(centro(), 420);
    edVencimento = caixa(g, 0, 0, s("Maior Vencimento*:"), new QLineEdit());
    edDataInicio = caixa(g, 1, 0, s("Data Início:"), new QLineEdit());
    edDataFim = caixa(g, 1, 1, s("Data Final:"), new QLineEdit());
    auto *gb = new QGroupBox(s("Situação*:"));
    auto *hl = new QHBoxLayout(gb);
    rbAtivo = new QRadioButton(s("Ativo"), gb);
    rbInativo = new QRadioButton(s("Inativo"), gb);
    hl->addWidget(rbAtivo);
    hl->addWidget(rbInativo);
    hl->addStretch(1);
    g->addWidget(gb, 4, 0, 1, 2);
    g->setRowStretch(5, 1);
    rgSituacao = new QButtonGroup(this);
    // The ids 0 and 1 are the positions of "A" and "I" in the list given to the radio binding
    // below. Changing the ids or the order of that list on its own would store the wrong letter.
    rgSituacao->addButton(rbAtivo, 0);
    rgSituacao->addButton(rbInativo, 1);
    FiltroTeclas::instala(edVencimento, QLatin1Char(','));
    ValorNaoNegativo::instala(edVencimento);

    binder().texto(edVencimento, QStringLiteral("VENCIMENTO"));
    binder().data(edDataInicio, QStringLiteral("DATAINICIO"));
    binder().data(edDataFim, QStringLiteral("DATAFIM"));
    // The two options stand for "A" and "I".
    binder().radio(rgSituacao, QStringLiteral("SITUACAO"), {QStringLiteral("A"), QStringLiteral("I")});
    // After the binder's own step, which writes the option chosen.
    Query.adicionaAntesDePostar(this, [this] { antesDeGravar(); });

    FONTE_PESQUISA = QStringLiteral("RECH_MAIORVENCIMENTO");
    TITULO_PESQUISA = QStringLiteral("TABELA DE MAIOR VENCIMENTO");
    LIMITE_PESQUISA = 200;
}

// A new reference salary starts as active. Unless the user picks "Inativo", saving it makes the
// other rows inactive through antesDeGravar.
void TFormCadMaiorVencimento::actNovoExecute()
{
    TMasterCad::actNovoExecute();
    Query.setValue(QStringLiteral("SITUACAO"), QStringLiteral("A"));
}

void TFormCadMaiorVencimento::actSalvarExecute()
{
    if (Query.editando()) {
        try {
            // Typed values must be in Query before the test for negatives. A validation error is
            // shown and ends the save, leaving the edit open.
            binder().gravaTodos();
        } catch (const ErroValidacao &e) {
            Dialogos::instancia().aviso(e.texto());
            return;
        }
        if (!valoresNaoNegativos(Query, {{QStringLiteral("VENCIMENTO"), edVencimento}}))
            return;
    }
    // The new code and the other rows made inactive run inside the framework's post
    // (see antesDeGravar), so they share the save's transaction and its refusal.
    TMasterCad::actSalvarExecute();
}

// Prepares the row and its neighbours just before Query writes it. It needs the binder's step to
// have run already, since it decides by the SITUACAO found in the row.
void TFormCadMaiorVencimento::antesDeGravar()
{
    // Query's own connection is used, so both statements belong to the same transaction as the
    // post. A new row's code is the highest plus one: after codes 1, 2 and 5 comes 6, and on an
    // empty table MAX gives null, COALESCE makes it 0 and the code is 1. An edited row keeps its
    // code.
    Conexao &con = Query.conexao();
    // Taken anew at every attempt: after a refused save the highest code may have moved.
    if (Query.estado() == DataSet::Estado::Inserindo)
        Query.setValue(QStringLiteral("CODMAIORVENCIMENTO"),
                       con.valor(QStringLiteral("select COALESCE(MAX(RECH_MAIORVENCIMENTO.CODMAIORVENCIMENTO),0)+1 "
                                                "CODMAIORVENCIMENTO from RECH_MAIORVENCIMENTO")));
    // Keeps one active reference at most after an active row is saved. Saving row 6 as "A" sets
    // rows 1, 2 and 5 to "I", while the <> condition leaves row 6 itself alone. The code must be
    // set by then, hence the order of the two steps. A row saved as "I" changes no other, so there
    // may be no active reference at all.
    if (Query.value(QStringLiteral("SITUACAO")).toString() == QLatin1String("A"))
        con.executa(QStringLiteral("UPDATE RECH_MAIORVENCIMENTO SET SITUACAO = 'I' "
                                   "WHERE CODMAIORVENCIMENTO <> :CODMAIORVENCIMENTO"),
                    {{QStringLiteral("CODMAIORVENCIMENTO"), Query.value(QStringLiteral("CODMAIORVENCIMENTO"))}});
}

} // namespace rh
