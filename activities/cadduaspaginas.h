#pragma once
// A register on two pages, each with its own record set (the first is Query), on
// the commands, menus and bars of TMasterCad. An edit on one page locks the other;
// the window keeps its own level of the shared transaction; the enabling rules,
// the close rule and the activation follow the page being used.
#include "framework/tmaster.h"

class QTabWidget;
class QLabel;

namespace rh {

class TCadDuasPaginas : public TMasterCad
{
    Q_OBJECT
public:
    explicit TCadDuasPaginas(QWidget *parent = nullptr);
    ~TCadDuasPaginas() override;

    QTabWidget *pcPaginas;
    DataSet Query2;
    Binder &binder2() { return *m_binder2; }

    int pagina() const;
    DataSet &dsDaPagina() { return pagina() == 0 ? Query : Query2; }
    bool editandoAlgo() const { return Query.editando() || Query2.editando(); }
    // Enabling while browsing (or, during an edit, only Salvar and Cancelar).
    virtual void habilitaComandos();
    // Text of the first status panel.
    void setStatus(const QString &texto);

    void actLocalizarProximaExecute() override;
    void actExcluirExecute() override;

protected:
    // Enters or leaves this window's level of the shared transaction.
    void entra();
    void sai(bool confirma);
    // Runs `grava` (the writes of a save) inside this window's level; commits when it
    // succeeds. On a refused statement shows "Não foi possível salvar!", rolls back and
    // returns false.
    bool gravaNaTransacao(const std::function<void()> &grava);
    // Checks the required fields of `ds` in this order, with their titles; warns on the first empty one.
    bool obrigatoriosPreenchidos(DataSet &ds, const QStringList &ordem);
    // Locks the page being edited (the other cannot be entered) or unlocks both.
    void travaPagina(bool trava);
    // Deletes the current row of the page's record set; `antes` may refuse first.
    virtual bool podeExcluir() { return true; }
    virtual void aposExcluir() {}
    virtual void releLista(int pagina);

    bool event(QEvent *e) override;
    bool podeFechar() override;

    bool m_ok = true; // false while an edit is under way (the saved flag)

private:
    Binder *m_binder2;
    bool m_nivel = false;
    bool m_voltando = false;
    int m_paginaAnterior = 0;
};

} // namespace rh
