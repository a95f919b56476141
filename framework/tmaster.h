#pragma once
// TMaster: base of the register windows (Enter moves to the next control, Esc
// runs the window's close rule). TMasterCad: the generic register of one table,
// one record at a time — its data set, commands, enabling rules, the transaction
// protocol on the shared connection, required fields, search and closing rules.
//
// A register derives from TMasterCad, and in its constructor sets the statement of
// Query, its update target and fields (with flags and titles), builds its controls
// in centro() and binds them with binder(), and sets its search settings. It is run
// by its static entry (see TMasterCad::executaJanela), which constructs the whole
// object and then runs it modally through Janelas. A register changes a command by
// overriding its handler (actNovoExecute, ...) and calling TMasterCad's at the point
// it needs.
#include "data/binder.h"
#include "data/dataset.h"
#include "framework/janelas.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

namespace rh {

class TMaster : public QDialog
{
    Q_OBJECT
public:
    explicit TMaster(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

class TMasterCad : public TMaster
{
    Q_OBJECT
public:
    explicit TMasterCad(QWidget *parent = nullptr);
    ~TMasterCad() override;

    // Constructs a register of class W and runs it modally; returns when it is closed.
    template <class W, class... Args>
    static int executaJanela(QWidget *pai, Args &&...args)
    {
        W janela(pai, std::forward<Args>(args)...);
        return janela.roda();
    }
    // Runs this (fully constructed) window modally through Janelas.
    int roda();

    DataSet Query;
    Binder &binder() { return *m_binder; }

    // Search settings.
    QString FONTE_PESQUISA;
    QString TITULO_PESQUISA;
    QString LISTA_CAMPOS;
    QString FILTRO_FIXO;
    QString SQL_ORIGINAL;
    // Most rows a search returns (0: no limit); kept apart from the fixed condition.
    int LIMITE_PESQUISA = 0;

    QAction *actNovo;
    QAction *actEditar;
    QAction *actExcluir;
    QAction *actSalvar;
    QAction *actCancelar;
    QAction *actLocalizar;
    QAction *actLocalizarProxima;
    QAction *actImprimir;
    QAction *actAjuda;
    QAction *actSobre;
    QAction *actFechar;

    // Command handlers; a register overrides them and calls these at the point it needs.
    virtual void actNovoExecute();
    virtual void actEditarExecute();
    virtual void actExcluirExecute();
    virtual void actSalvarExecute();
    virtual void actCancelarExecute();
    virtual void actLocalizarExecute();
    virtual void actLocalizarProximaExecute();
    virtual void actImprimirExecute() {}
    virtual void actSobreExecute();

    void HabilitaNavegacao();
    void HabilitaEdicao();
    // Runs every time the window becomes active (and once before it is first shown).
    void ativacao();

    // True after a successful save or a cancel; false while an edit is under way.
    bool salvo() const { return m_salvo; }
    // Print command available to this window (the command's "tag 1").
    void setImprimirDisponivel(bool d) { m_imprimir = d; }
    QString statusEstado() const;
    QString statusInstituicao() const;
    QToolBar *barra() const { return m_barra; }
    QMenuBar *menu() const { return m_menu; }

protected:
    // Declares a field of Query with its title and flag; the order of these calls is
    // the order in which required fields are checked.
    Field &campo(const QString &nome, const QString &titulo, Flag flag);
    // Area of the window where a register puts its controls.
    QWidget *centro() const { return m_centro; }
    // Runs a window opened from this one, then this window is active again.
    int executaFilha(QDialog *filha);
    // The close rule; true when the window may close.
    virtual bool podeFechar();
    void reject() override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void criaComandos();
    void reabreOriginal();
    void entraEdicao();
    void saiEdicao(bool confirma);

    Binder *m_binder;
    QWidget *m_centro;
    QMenuBar *m_menu;
    QToolBar *m_barra;
    QStatusBar *m_status;
    QLabel *m_painelEstado;
    QLabel *m_painelInstituicao;
    bool m_salvo = true;
    bool m_imprimir = false;
    // This window holds one level of the shared transaction (entered and not yet left).
    bool m_nivel = false;
    int m_geracao = 0;
    QString m_falhaAtivacao; // last failure an activation showed
    bool m_fechando = false;
    QStringList m_ordem;
};

// About box.
class TFSobre : public QDialog
{
    Q_OBJECT
public:
    explicit TFSobre(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// Message shown when a row that is still referenced cannot be deleted.
QString mensagemExclusaoRecusada();

} // namespace rh
