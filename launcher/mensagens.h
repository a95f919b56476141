#pragma once
// Every message box, file dialog and modal window of the launcher goes through
// this seam, so tests install a scripted double and never block.
#include <QString>

#include <exception>
#include <functional>

class QDialog;
class QWidget;

namespace modl {

class Mensagens
{
public:
    virtual ~Mensagens() = default;
    // Warning box with an OK button.
    virtual void aviso(const QString &titulo, const QString &texto) = 0;
    // Error box with an OK button.
    virtual void erro(const QString &titulo, const QString &texto) = 0;
    // Open-file dialog; returns the chosen path or an empty string.
    virtual QString escolherArquivo(QWidget *pai, const QString &titulo, const QString &inicial,
                                    const QString &filtro) = 0;
    // Shows a window modally and returns its result.
    virtual int executar(QDialog &janela) = 0;
    // Runs `tarefa` on a thread of its own, never waited for; throws when the
    // thread cannot be started.
    virtual void iniciarTarefa(std::function<void()> tarefa);
};

// The real message boxes and dialogs.
class MensagensSistema final : public Mensagens
{
public:
    void aviso(const QString &titulo, const QString &texto) override;
    void erro(const QString &titulo, const QString &texto) override;
    QString escolherArquivo(QWidget *pai, const QString &titulo, const QString &inicial,
                            const QString &filtro) override;
    int executar(QDialog &janela) override;
};

// Message texts use "\r" as their line break; boxes show it as a new line.
QString textoExibido(const QString &texto);

// Runs a slot body so that no exception crosses the Qt boundary: anything
// thrown is shown in an error box.
template <class F>
void protegido(Mensagens &m, F &&f) noexcept
{
    try {
        f();
    } catch (const std::exception &e) {
        try {
            m.erro(QStringLiteral("Erro"), QString::fromLocal8Bit(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            m.erro(QStringLiteral("Erro"), QStringLiteral("Erro inesperado."));
        } catch (...) {
        }
    }
}

} // namespace modl
