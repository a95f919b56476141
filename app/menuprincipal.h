#pragma once
// The main menu: every entry in menu order, the window each one opens (by the
// class name under which the window is registered with Janelas) and how.
// An entry is enabled only while its window is registered; a few entries of
// the menu never open anything and stay disabled.
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;

namespace rh {

// How the window of an entry is opened. Registered factories do the opening;
// the mode records what each factory is expected to do.
enum class ModoAbertura {
    AbreJanela,      // brought to the front when already open as a document window
    Cria,            // created; runs modally by itself
    CriaModal,       // created, then shown modally
    CriaNaoModal,    // created, then shown modelessly
    SempreDesabilitado,
};

struct EntradaMenu
{
    QString caminho; // captions from the top level, joined by " > "
    QString janela;  // registered window name (empty for commands)
    ModoAbertura modo = ModoAbertura::AbreJanela;
    QAction *acao = nullptr;
};

class MenuPrincipal
{
public:
    // Builds the whole menu into `barra`; `imagens` is the menu's image strip.
    MenuPrincipal(QMenuBar *barra, const QList<QPixmap> &imagens);

    const QList<EntradaMenu> &entradas() const { return m_entradas; }
    // The action of an entry, by its captions ("&Cadastros       > Servidores").
    QAction *acao(const QString &caminho) const;
    QAction *acaoFechar() const { return m_fechar; }
    QAction *acaoMudarCampus() const { return m_mudarCampus; }

    // Enables each entry whose window is registered.
    void atualiza();

private:
    QMenu *menu(QMenuBar *barra, const QString &titulo, int imagem);
    QAction *item(QMenu *m, const QString &prefixo, const QString &titulo, const QString &janela,
                  ModoAbertura modo);

    QList<QPixmap> m_imagens;
    QList<EntradaMenu> m_entradas;
    QAction *m_fechar = nullptr;
    QAction *m_mudarCampus = nullptr;
};

inline QString caminhoMenu(std::initializer_list<QString> partes)
{
    return QStringList(partes).join(QStringLiteral(" > "));
}

} // namespace rh
