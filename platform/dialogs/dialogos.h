#pragma once
// Every message box, file dialog and printer choice of the program goes through
// one Dialogos service, so tests can install a scripted double that records what
// was shown and answers with queued replies instead of blocking.
#include <QList>
#include <QMessageBox>
#include <QQueue>
#include <QString>
#include <exception>
#include <functional>

class QPrinter;
class QWidget;

namespace rh {

enum class TipoMensagem { Informacao, Aviso, Erro, Pergunta };

class Dialogos
{
public:
    virtual ~Dialogos() = default;

    static Dialogos &instancia();
    // Installs a replacement (tests); nullptr restores the real dialogs. Not owned.
    static void instala(Dialogos *d);

    virtual QMessageBox::StandardButton mensagem(TipoMensagem tipo, const QString &titulo, const QString &texto,
                                                 QMessageBox::StandardButtons botoes,
                                                 QMessageBox::StandardButton padrao = QMessageBox::NoButton,
                                                 QWidget *pai = nullptr) = 0;
    virtual QString abrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro,
                                 QWidget *pai = nullptr) = 0;
    virtual QString salvarArquivo(const QString &titulo, const QString &arquivo, const QString &filtro,
                                  QWidget *pai = nullptr) = 0;
    // The same, for a caller that asks its own question before overwriting a file.
    virtual QString salvarArquivoSemConfirmar(const QString &titulo, const QString &arquivo, const QString &filtro,
                                              QWidget *pai = nullptr)
    {
        return salvarArquivo(titulo, arquivo, filtro, pai);
    }
    virtual QString escolherPasta(const QString &titulo, const QString &pasta, QWidget *pai = nullptr) = 0;
    virtual bool escolherImpressora(QPrinter *printer, QWidget *pai = nullptr) = 0;
    // Shows the preview of a report (`documento`, a report::RenderedDocument); `pinta`
    // paints every page on the printer it is given.
    virtual void visualizar(const QString &titulo, const std::function<void(QPrinter *)> &pinta,
                            const QVariant &documento, QWidget *pai = nullptr) = 0;

    // Conveniences with the program's usual titles.
    void informacao(const QString &texto, const QString &titulo = {});
    void aviso(const QString &texto, const QString &titulo = {});
    void erro(const QString &texto, const QString &titulo = {});
    QMessageBox::StandardButton pergunta(const QString &texto, QMessageBox::StandardButtons botoes,
                                         const QString &titulo = {},
                                         QMessageBox::StandardButton padrao = QMessageBox::NoButton);
    bool confirma(const QString &texto, const QString &titulo = {});

    // The standard error box for errors no window handles.
    void erroPadrao(const QString &texto);
    void erroPadrao(const std::exception &e);
};


// Width a window needs for its whole caption to show in its title bar.
int larguraParaTitulo(const QWidget *janela);
// From now on every window and document window shown is made at least as wide as
// its caption needs (captions were cut: "Relató...astros").
void instalaLarguraDosTitulos();

// The real dialogs.
class DialogosQt : public Dialogos
{
public:
    QMessageBox::StandardButton mensagem(TipoMensagem tipo, const QString &titulo, const QString &texto,
                                         QMessageBox::StandardButtons botoes, QMessageBox::StandardButton padrao,
                                         QWidget *pai) override;
    QString abrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro, QWidget *pai) override;
    QString salvarArquivo(const QString &titulo, const QString &arquivo, const QString &filtro, QWidget *pai) override;
    QString salvarArquivoSemConfirmar(const QString &titulo, const QString &arquivo, const QString &filtro,
                                      QWidget *pai) override;
    QString escolherPasta(const QString &titulo, const QString &pasta, QWidget *pai) override;
    bool escolherImpressora(QPrinter *printer, QWidget *pai) override;
    void visualizar(const QString &titulo, const std::function<void(QPrinter *)> &pinta, const QVariant &documento,
                    QWidget *pai) override;
};

// Scripted double: records every message and answers from queues; never blocks.
class DialogosRoteiro : public Dialogos
{
public:
    struct Registro
    {
        TipoMensagem tipo;
        QString titulo;
        QString texto;
    };
    QList<Registro> mensagens;
    QQueue<QMessageBox::StandardButton> respostas; // answers to the next message boxes
    QQueue<QString> arquivos;                        // answers to the next file/folder dialogs
    QList<QVariant> visualizados;                    // documents handed to visualizar()
    QStringList visualizadosTitulos;
    QStringList pastasPedidas;                       // where each file/folder dialog was opened
    bool impressoraAceita = false;

    DialogosRoteiro() { Dialogos::instala(this); }
    ~DialogosRoteiro() override { Dialogos::instala(nullptr); }

    QMessageBox::StandardButton mensagem(TipoMensagem tipo, const QString &titulo, const QString &texto,
                                         QMessageBox::StandardButtons botoes, QMessageBox::StandardButton padrao,
                                         QWidget *pai) override;
    QString abrirArquivo(const QString &, const QString &pasta, const QString &, QWidget *) override
    {
        pastasPedidas << pasta;
        return proximo();
    }
    QString salvarArquivo(const QString &, const QString &arquivo, const QString &, QWidget *) override
    {
        pastasPedidas << arquivo;
        return proximo();
    }
    QString escolherPasta(const QString &, const QString &pasta, QWidget *) override
    {
        pastasPedidas << pasta;
        return proximo();
    }
    bool escolherImpressora(QPrinter *, QWidget *) override { return impressoraAceita; }
    void visualizar(const QString &titulo, const std::function<void(QPrinter *)> &, const QVariant &documento,
                    QWidget *) override
    {
        visualizadosTitulos << titulo;
        visualizados << documento;
    }

    QString ultimaMensagem() const { return mensagens.isEmpty() ? QString() : mensagens.last().texto; }
    QStringList textos() const;
    void limpa() { mensagens.clear(); respostas.clear(); arquivos.clear(); visualizados.clear(); }

private:
    QString proximo() { return arquivos.isEmpty() ? QString() : arquivos.dequeue(); }
};

// Runs a handler so that no exception crosses a Qt slot or event boundary: any
// error reaches the standard error box.
void protege(const std::function<void()> &f) noexcept;

// Connects a signal to a handler through protege().
template <typename Sender, typename Signal, typename F>
QMetaObject::Connection conecta(Sender *sender, Signal signal, QObject *context, F &&f)
{
    return QObject::connect(sender, signal, context,
                            [fn = std::forward<F>(f)](auto &&...args) { protege([&] { fn(args...); }); });
}

} // namespace rh
