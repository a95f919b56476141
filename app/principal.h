#pragma once
// The main window: the frame of the servant register's document windows, kept
// maximised, with the main menu, the status bar (campus, version) and the
// campus change of profile "A". Closing it removes the usage-audit row.
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <memory>

class QAbstractButton;
class QKeySequence;
class QLabel;
class QMdiArea;

namespace rh {

class MenuPrincipal;

class TForm_Principal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm_Principal(QWidget *parent = nullptr);
    ~TForm_Principal() override;

    MenuPrincipal &menuPrincipal() { return *m_menu; }
    QMdiArea *mdiArea() const { return m_mdi; }
    QLabel *painel(int i) const { return m_paineis.value(i); }

    // The image lists made from the three bitmap strips.
    const QList<QPixmap> &imagensMenu() const { return m_imgMenu; }
    const QList<QPixmap> &imagensToolbarCor() const { return m_imgCor; }
    const QList<QPixmap> &imagensToolbarPB() const { return m_imgPB; }

    // Brings an open document window of that class to the front, or opens a new one.
    void AbreJanela(const QString &classe);
    // Runs once, when the window is first shown.
    void FormShow();
    void MudarCampusClick();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void mostraUnidade();
    // The enabled button of the active document window whose letter is `tecla`.
    QAbstractButton *botaoDoDocumento(const QKeySequence &tecla) const;
    void abreEntrada(const QString &janela, bool abreJanela);

    QMdiArea *m_mdi = nullptr;
    QList<QLabel *> m_paineis;
    QList<QPixmap> m_imgMenu;
    QList<QPixmap> m_imgCor;
    QList<QPixmap> m_imgPB;
    std::unique_ptr<MenuPrincipal> m_menu;
    bool m_finalizado = false;
};

// Whether Ctrl+X belongs to a widget with the focus rather than to the menu's
// "&Fechar": every text field (read-only ones too, where it cuts nothing) and
// every drop-down.
bool teclaDoCampo(const QWidget *foco);

// Cuts an image strip into its 16-pixel images.
QList<QPixmap> carregaFaixa(const QString &recurso);

} // namespace rh
