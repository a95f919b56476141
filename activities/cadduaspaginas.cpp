/*
 * Keeps two record sets, Query and Query2, behind the tabs of one window and routes each command
 * to the set of the visible page. An edit opens one level of the connection's transaction through
 * entra, and sai closes it with a commit or a rollback; m_nivel remembers whether it is open.
 * While either set is being edited, page changes are undone and the commands are reduced to those
 * of an edit. Derived windows start the edits, and saving, deleting and closing end them through
 * the helpers here.
 */
#include "activities/cadduaspaginas.h"

#include "data/conexao.h"
#include "data/dberro.h"
#include "data/sessao.h"
#include "data/util.h"
#include "platform/dialogs/dialogos.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

namespace rh {

// Query2 is built on Query's connection, so writes from both pages fall in the same transaction.
TCadDuasPaginas::TCadDuasPaginas(QWidget *parent) : TMasterCad(parent), Query2(Query.conexao())
{
    m_binder2 = new Binder(Query2, this);
    pcPaginas = new QTabWidget(centro());
    // setCurrentIndex fires this signal again, and m_voltando makes that nested call return at
    // once. Editing on page 0 and choosing page 1: i is 1, the tab goes back to 0, the nested call
    // is ignored and m_paginaAnterior stays 0.
    connect(pcPaginas, &QTabWidget::currentChanged, this, [this](int i) {
        if (m_voltando)
            return;
        if (editandoAlgo() && i != m_paginaAnterior) {
            m_voltando = true;
            pcPaginas->setCurrentIndex(m_paginaAnterior);
            m_voltando = false;
            Dialogos::instancia().erro(
                QString::fromUtf8("Registro está em edição/inclusão. Você não pode mudar de página!"));
            return;
        }
        m_paginaAnterior = i;
        protege([this] { habilitaComandos(); });
    });
    for (DataSet *ds : {&Query, &Query2}) {
        connect(ds, &DataSet::afterOpen, this, [this] {
            if (!editandoAlgo())
                setStatus(QString());
        });
    }
}

TCadDuasPaginas::~TCadDuasPaginas()
{
    // An exception leaving a destructor would end the program, so failures while dropping the
    // edits and rolling back are swallowed.
    try {
        if (Query.editando())
            Query.cancel();
        if (Query2.editando())
            Query2.cancel();
        sai(false);
    } catch (...) {
    }
}

// A tab widget without pages reports -1, which counts as page 0 so that dsDaPagina still has a
// record set to give.
int TCadDuasPaginas::pagina() const { return pcPaginas->currentIndex() < 0 ? 0 : pcPaginas->currentIndex(); }

void TCadDuasPaginas::setStatus(const QString &texto)
{
    // The first panel of the framework's status bar.
    if (auto *barra = findChild<QStatusBar *>()) {
        const auto rotulos = barra->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        if (!rotulos.isEmpty())
            rotulos.first()->setText(texto);
    }
}

void TCadDuasPaginas::habilitaComandos()
{
    if (editandoAlgo()) {
        HabilitaEdicao();
        return;
    }
    DataSet &ds = dsDaPagina();
    const bool consulta = sessao().consulta();
    actNovo->setEnabled(!consulta);
    actEditar->setEnabled(!consulta && ds.isOpen() && !ds.isEmpty());
    actExcluir->setEnabled(!consulta && ds.isOpen() && !ds.isEmpty());
    actSalvar->setEnabled(false);
    actCancelar->setEnabled(false);
    actLocalizar->setEnabled(true);
    actLocalizarProxima->setEnabled(ds.isOpen() && !ds.isEmpty());
}

void TCadDuasPaginas::entra()
{
    // Repeated calls open one level only, so an edit that already entered can be saved through
    // gravaNaTransacao, which calls entra again.
    if (m_nivel)
        return;
    Query.conexao().entraEdicao();
    m_nivel = true;
}

void TCadDuasPaginas::sai(bool confirma)
{
    if (!m_nivel)
        return;
    // Cleared before the call: if saiEdicao throws, the sai(false) in the caller's catch block
    // does nothing instead of leaving the level twice.
    m_nivel = false;
    Query.conexao().saiEdicao(confirma);
}

bool TCadDuasPaginas::gravaNaTransacao(const std::function<void()> &grava)
{
    try {
        entra();
        grava();
        sai(true);
        return true;
    } catch (const std::exception &e) {
        try {
            sai(false);
        } catch (...) {
        }
        Dialogos::instancia().erro(QString::fromUtf8("Não foi possível salvar!\rErro:") + textoDoErro(e));
        return false;
    }
}

bool TCadDuasPaginas::obrigatoriosPreenchidos(DataSet &ds, const QStringList &ordem)
{
    // Stops at the first empty field, so the user gets one warning at a time; a field without a
    // title is named by its column.
    for (const QString &c : ordem) {
        if (ds.asString(c).isEmpty()) {
            const Field &f = ds.field(c);
            Dialogos::instancia().aviso(QStringLiteral("O campo ") + maiusculasAZ(f.title.isEmpty() ? f.name : f.title) +
                                        QStringLiteral(" deve ser preenchido obrigatoriamente!"));
            return false;
        }
    }
    return true;
}

void TCadDuasPaginas::travaPagina(bool trava)
{
    const int atual = pagina();
    for (int i = 0; i < pcPaginas->count(); ++i)
        pcPaginas->setTabEnabled(i, !trava || i == atual);
}

void TCadDuasPaginas::releLista(int p)
{
    DataSet &ds = p == 0 ? Query : Query2;
    ds.refresh();
}

void TCadDuasPaginas::actLocalizarProximaExecute()
{
    DataSet &ds = dsDaPagina();
    if (!ds.isOpen())
        return;
    // The end is tested again after the step, so moving off the last row asks at once whether to
    // restart.
    if (!ds.eof())
        ds.next();
    if (ds.eof() &&
        Dialogos::instancia().pergunta(QString::fromUtf8("Não há mais registros. Deseja voltar ao início?"),
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        ds.first();
}

void TCadDuasPaginas::actExcluirExecute()
{
    DataSet &ds = dsDaPagina();
    if (editandoAlgo() || !ds.isOpen() || ds.isEmpty() || !podeExcluir())
        return;
    if (Dialogos::instancia().pergunta(QStringLiteral("Deseja realmente EXCLUIR?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    try {
        entra();
        ds.deleteRecord();
        sai(true);
    } catch (const std::exception &e) {
        try {
            sai(false);
        } catch (...) {
        }
        Dialogos::instancia().erro(QString::fromUtf8("Não foi possível excluir!\rErro:") + textoDoErro(e));
    }
    // Reread after a refused deletion too, so the list shows what the database holds.
    releLista(pagina());
    aposExcluir();
    habilitaComandos();
}

bool TCadDuasPaginas::event(QEvent *e)
{
    // The framework's activation knows one record set only; this window applies its own rules.
    if (e->type() == QEvent::WindowActivate) {
        if (!editandoAlgo())
            protege([this] { habilitaComandos(); });
        return TMaster::event(e);
    }
    return TMasterCad::event(e);
}

bool TCadDuasPaginas::podeFechar()
{
    if (editandoAlgo()) {
        const auto r = Dialogos::instancia().pergunta(QStringLiteral("Deseja SALVAR?"),
                                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (r == QMessageBox::Cancel || r == QMessageBox::NoButton)
            return false;
        if (r == QMessageBox::Yes) {
            actSalvarExecute();
            // A save stopped by validation leaves m_ok false and the edit open, and the window
            // then stays open with the typed data.
            if (!m_ok || editandoAlgo())
                return false;
        } else {
            m_ok = true;
            if (Query.editando())
                Query.cancel();
            if (Query2.editando())
                Query2.cancel();
            sai(false);
        }
    }
    sai(false);
    Conexao &c = Query.conexao();
    // Rolls back only when no edit level is open on the connection, so a level still held
    // elsewhere is not undone.
    if (c.NivelTransacao == 0 && c.emTransacao())
        c.rollback();
    return true;
}

} // namespace rh
