/*
 * Maintains decrees on the first page and, on the second, the ordinances of the decree that is
 * current on the first. Query drives Query2: when the decree row changes or the decrees are
 * opened, abrePortarias reopens the ordinances with that decree's code. New and edit enter the
 * transaction level, start the row and lock the other page; save or cancel ends the level, unlocks
 * the pages and rereads the list. A decree that still has ordinances cannot be deleted.
 */
#include "activities/cadportariasedecretos.h"
#include "framework/registers/formulario.h"

#include "activities/mostra.h"
#include "activities/teclas.h"
#include "data/conexao.h"
#include "data/dberro.h"
#include "framework/pesquisapadrao.h"
#include "platform/dialogs/dialogos.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rh {

using formulario::caixa;
using formulario::grelha;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

} // namespace

TFormCadPortariasEDecretos::TFormCadPortariasEDecretos(QWidget *parent) : TCadDuasPaginas(parent)
{
    setObjectName(QStringLiteral("TFormCadPortariasEDecretos"));
    setWindowTitle(s("Cadastro de Decretos e Portarias"));
    m_sqlDecretos = QStringLiteral("select * from RECH_DECRETOS order by DATADECRETO limit 200");
    // With a null parameter the comparison is never true, so the list comes out empty when there
    // is no current decree.
    m_sqlPortarias = QStringLiteral("select * from RECH_PORTARIAS RP where RP.CODDECRETO = CAST(:CODDECRETO AS integer) "
                                    "order by DATAPORTARIA, NRPORTARIA limit 200");
    Query.setSql(m_sqlDecretos);
    Query.setUpdateTarget(QStringLiteral("RECH_DECRETOS"), {QStringLiteral("CODDECRETO")});
    campo(QStringLiteral("NRDECRETO"), s("Nr.Decreto"), Flag::Ambos);
    campo(QStringLiteral("DATADECRETO"), s("Dt.Decreto"), Flag::Ambos);
    campo(QStringLiteral("EMVIGOR"), s("Em vigor"), Flag::Ambos);
    campo(QStringLiteral("CODDECRETO"), s("Cod.Decreto"), Flag::Pesquisavel);

    Query2.setSql(m_sqlPortarias);
    Query2.setUpdateTarget(QStringLiteral("RECH_PORTARIAS"), {QStringLiteral("CODPORTARIA")});
    Query2.defineField(QStringLiteral("NRPORTARIA"), s("Nr.Portaria"), Flag::Ambos);
    // Required although the user does not type it: actNovoExecute and actEditarExecute copy it
    // from the current decree. It has no title, so a warning would show the column name.
    Query2.defineField(QStringLiteral("CODDECRETO"), QString(), Flag::Obrigatorio);
    Query2.defineField(QStringLiteral("DATAPORTARIA"), s("Dt.Portaria"), Flag::Ambos);
    Query2.defineField(QStringLiteral("NR_DOU"), s("Nr.DOU"), Flag::Pesquisavel);
    Query2.defineField(QStringLiteral("DATA_DOU"), s("Dt.DOU"), Flag::Nenhum);
    Query2.defineField(QStringLiteral("CODPORTARIA"), QString(), Flag::Nenhum);
    // The ordinance search reads two tables.
    for (const char *c : {"NRPORTARIA", "CODDECRETO", "DATAPORTARIA", "NR_DOU", "DATA_DOU", "CODPORTARIA"})
        Query2.field(QString::fromLatin1(c)).origin = QStringLiteral("RECH_PORTARIAS.") + QString::fromLatin1(c);

    auto *v = new QVBoxLayout(centro());
    v->setContentsMargins(6, 6, 6, 6);
    v->addWidget(pcPaginas);
    centro()->setMinimumWidth(520);

    tsDecretos = new QWidget();
    auto *gd = new QGridLayout(tsDecretos);
    edCodDecreto = caixa(gd, 0, 0, s("Código Decreto:"), new QLineEdit());
    edNrDecreto = caixa(gd, 1, 0, s("Número:"), new QLineEdit());
    edDataDecreto = caixa(gd, 1, 1, s("Data:"), new QLineEdit());
    chkEmVigor = new QCheckBox(s("Em vigor"));
    gd->addWidget(chkEmVigor, 3, 2);
    gd->setRowStretch(4, 1);
    pcPaginas->addTab(tsDecretos, s("&Decretos"));

    tsPortarias = new QWidget();
    auto *gp = new QGridLayout(tsPortarias);
    edCodPortaria = caixa(gp, 0, 0, s("Código Portaria:"), new QLineEdit());
    edNrPortaria = caixa(gp, 1, 0, s("Número Portaria:"), new QLineEdit());
    edCodDecretoPortaria = caixa(gp, 1, 1, s("Código Decreto:"), new QLineEdit());
    edNrDou = caixa(gp, 2, 0, s("Número DOU:"), new QLineEdit());
    edDataDou = caixa(gp, 2, 1, s("Data DOU:"), new QLineEdit());
    edDataPortaria = caixa(gp, 3, 0, s("Data Portaria:"), new QLineEdit());
    auto *gbDecreto = new QGroupBox(s("Decreto"));
    auto *gg = new QGridLayout(gbDecreto);
    edNrDecretoAtual = caixa(gg, 0, 0, s("Número Decreto:"), new QLineEdit());
    edDataDecretoAtual = caixa(gg, 0, 1, s("Data:"), new QLineEdit());
    gp->addWidget(gbDecreto, 8, 0, 1, 2);
    gp->setRowStretch(9, 1);
    pcPaginas->addTab(tsPortarias, s("&Portarias"));

    FiltroTeclas::instala(edDataDecreto, QLatin1Char('/'));
    mostraNoCampo(edCodDecreto, Query, QStringLiteral("CODDECRETO"));
    binder().texto(edNrDecreto, QStringLiteral("NRDECRETO"));
    binder().data(edDataDecreto, QStringLiteral("DATADECRETO"));
    binder().marca(chkEmVigor, QStringLiteral("EMVIGOR"), QStringLiteral("S"), QStringLiteral("N"));
    mostraNoCampo(edCodPortaria, Query2, QStringLiteral("CODPORTARIA"));
    mostraNoCampo(edCodDecretoPortaria, Query2, QStringLiteral("CODDECRETO"));
    binder2().texto(edNrPortaria, QStringLiteral("NRPORTARIA"));
    binder2().texto(edNrDou, QStringLiteral("NR_DOU"));
    binder2().data(edDataDou, QStringLiteral("DATA_DOU"));
    binder2().data(edDataPortaria, QStringLiteral("DATAPORTARIA"));
    // These two boxes sit on the ordinance page but read from Query, so they show the decree that
    // the listed ordinances belong to.
    mostraNoCampo(edNrDecretoAtual, Query, QStringLiteral("NRDECRETO"));
    mostraNoCampo(edDataDecretoAtual, Query, QStringLiteral("DATADECRETO"));

    // The ordinance list follows the current decree while no decree is being edited.
    connect(&Query, &DataSet::linhaAtualMudou, this, [this] {
        // Skipped during a decree edit, so appending or changing a decree does not reopen the
        // ordinances underneath it; the reread after save or cancel brings them back in step.
        if (!Query.editando())
            protege([this] { abrePortarias(); });
    });
    connect(&Query, &DataSet::afterOpen, this, [this] { protege([this] { abrePortarias(); }); });
    // Editar and Excluir depend on whether Query2 has rows, so the commands are worked out again
    // each time the ordinances are reopened.
    connect(&Query2, &DataSet::afterOpen, this, [this] {
        if (!editandoAlgo())
            habilitaComandos();
    });

    // Opened only after the signals are connected, so this first open already loads the ordinances
    // of the current decree.
    Query.open();
    habilitaComandos();
}

void TFormCadPortariasEDecretos::abrePortarias()
{
    // The statement is set again on each call, so the list starts from m_sqlPortarias whatever
    // text Query2 held before.
    Query2.setSql(m_sqlPortarias);
    // No rows or no current row gives a null code and so an empty list; with decree 12 current,
    // only ordinances whose CODDECRETO is 12 are read.
    Query2.setParam(QStringLiteral("CODDECRETO"),
                    Query.isEmpty() || Query.recNo() < 0 ? QVariant() : Query.value(QStringLiteral("CODDECRETO")));
    Query2.open();
}

void TFormCadPortariasEDecretos::actNovoExecute()
{
    // An ordinance takes its CODDECRETO from the current decree, so without one there is nothing
    // to link it to.
    if (pagina() == 1 && (!Query.isOpen() || Query.isEmpty())) {
        Dialogos::instancia().erro(s("Pesquise primeiro o decreto desta portaria!"));
        return;
    }
    // m_ok stays false until a save or cancel finishes; podeFechar reads it to tell whether the
    // save it asked for went through.
    m_ok = false;
    entra();
    if (pagina() == 0) {
        Query.append();
        Query.setValue(QStringLiteral("EMVIGOR"), QStringLiteral("S"));
        setStatus(s("Cadastrando NOVO Decreto..."));
        travaPagina(true);
        HabilitaEdicao();
        edNrDecreto->setFocus();
    } else {
        const QVariant decreto = Query.value(QStringLiteral("CODDECRETO"));
        Query2.append();
        // Filled in here because CODDECRETO is required and an ordinance without it would not pass
        // the check in actSalvarExecute.
        Query2.setValue(QStringLiteral("CODDECRETO"), decreto);
        setStatus(s("Cadastrando NOVA Portaria..."));
        travaPagina(true);
        HabilitaEdicao();
        edNrPortaria->setFocus();
    }
}

void TFormCadPortariasEDecretos::actEditarExecute()
{
    DataSet &ds = dsDaPagina();
    // A decree is needed only when the ordinance list is empty, because the edit then becomes an
    // insertion; an existing ordinance already carries its code.
    if (pagina() == 1 && ds.isEmpty() && (!Query.isOpen() || Query.isEmpty())) {
        Dialogos::instancia().erro(s("Pesquise primeiro o decreto desta portaria!"));
        return;
    }
    m_ok = false;
    entra();
    // On an empty page there is no row to edit, so a new one is started, linked to the current
    // decree on the ordinance page.
    if (ds.isEmpty()) {
        ds.append();
        if (pagina() == 1)
            Query2.setValue(QStringLiteral("CODDECRETO"), Query.value(QStringLiteral("CODDECRETO")));
    } else {
        ds.edit();
    }
    setStatus(pagina() == 0 ? s("EDITANDO Decreto...") : s("EDITANDO Portaria..."));
    travaPagina(true);
    HabilitaEdicao();
}

// Moves the typed values into the record, checks the required fields and then posts inside the
// transaction. The first two steps can return early with the edit, the page lock and the
// transaction level still in place, so the user can correct the data and save again.
void TFormCadPortariasEDecretos::actSalvarExecute()
{
    DataSet &ds = dsDaPagina();
    if (!ds.editando()) {
        habilitaComandos();
        return;
    }
    try {
        (pagina() == 0 ? binder() : binder2()).gravaTodos();
    } catch (const ErroValidacao &e) {
        Dialogos::instancia().aviso(e.texto());
        return;
    }
    QStringList ordem;
    // The required fields come from the flags set in the constructor, so a field newly marked as
    // required there is checked here without further change.
    for (const Field &f : ds.fields()) {
        if (f.obrigatorio())
            ordem << f.name;
    }
    if (!obrigatoriosPreenchidos(ds, ordem))
        return;
    const bool ok = gravaNaTransacao([&] { ds.post(); });
    if (!ok) {
        // A refused decree or ordinance is dropped, as a cancellation does.
        if (ds.editando())
            ds.cancel();
    }
    // Set after a refused post as well, since the edit has been dropped by then and nothing is
    // left to save.
    m_ok = true;
    travaPagina(false);
    if (ok)
        ds.refresh();
    else
        releLista(pagina());
    setStatus(QString());
    habilitaComandos();
}

void TFormCadPortariasEDecretos::actCancelarExecute()
{
    m_ok = true;
    DataSet &ds = dsDaPagina();
    // The edit is dropped before the level is rolled back, and the list is reread last so that it
    // shows the stored rows.
    if (ds.editando())
        ds.cancel();
    sai(false);
    releLista(pagina());
    travaPagina(false);
    setStatus(QString());
    habilitaComandos();
}

bool TFormCadPortariasEDecretos::podeExcluir()
{
    // Only decrees are referenced by another table here; ordinances go straight to the
    // confirmation.
    if (pagina() != 0)
        return true;
    // One matching row is enough to refuse, hence the limit of 1; a null result means no ordinance
    // uses this code.
    const QVariant n = Query.conexao().valor(
        QStringLiteral("select CODDECRETO from RECH_PORTARIAS where CODDECRETO = :CODDECRETO limit 1"),
        {{QStringLiteral("CODDECRETO"), Query.value(QStringLiteral("CODDECRETO"))}});
    if (!n.isNull()) {
        Dialogos::instancia().erro(s("Este decreto existe na tabela de Portarias. Registro não excluído!"));
        return false;
    }
    return true;
}

void TFormCadPortariasEDecretos::actLocalizarExecute()
{
    if (pagina() == 0) {
        PesquisaPadrao(Query, m_sqlDecretos, s("TABELA DE DECRETOS"), QString(), QString(),
                       QStringLiteral("RECH_DECRETOS"), 200, this);
    } else {
        // With decree 45 current the title reads "TABELA DE PORTARIAS (DECRETO No. 45)"; without a
        // decree the number is left out.
        const bool temDecreto = Query.isOpen() && !Query.isEmpty();
        const QString titulo = temDecreto ? s("TABELA DE PORTARIAS (DECRETO No. ") +
                                                Query.asString(QStringLiteral("NRDECRETO")).trimmed() + QStringLiteral(")")
                                          : s("TABELA DE PORTARIAS");
        // Both tables have a CODDECRETO column, so the names are qualified and only the columns of
        // RECH_PORTARIAS are selected. The condition keeps the search within one decree.
        PesquisaPadrao(Query2, m_sqlPortarias, titulo,
                       QStringLiteral("RECH_PORTARIAS.CODDECRETO = RECH_DECRETOS.CODDECRETO AND "
                                      "RECH_PORTARIAS.CODDECRETO = CAST(:CODDECRETO AS integer) AND "),
                       QStringLiteral("RECH_PORTARIAS.*"), QStringLiteral("RECH_PORTARIAS, RECH_DECRETOS"), 200, this);
    }
    // The search may leave the page with or without rows, which decides whether Editar and Excluir
    // are available.
    habilitaComandos();
}

} // namespace rh
