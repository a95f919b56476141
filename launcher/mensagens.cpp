#include "launcher/mensagens.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <thread>

namespace modl {

void Mensagens::iniciarTarefa(std::function<void()> tarefa)
{
    // Detached: a job stuck on a shared folder that stopped answering is left
    // behind, never waited for (std::system_error when no thread can be made).
    std::thread(std::move(tarefa)).detach();
}

QString textoExibido(const QString &texto)
{
    QString t = texto;
    // Pairs go first: replacing the lone "\r" before them would turn "a\r\nb" into two line
    // breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void MensagensSistema::aviso(const QString &titulo, const QString &texto)
{
    QMessageBox::warning(nullptr, titulo, textoExibido(texto));
}

void MensagensSistema::erro(const QString &titulo, const QString &texto)
{
    QMessageBox::critical(nullptr, titulo, textoExibido(texto));
}

QString MensagensSistema::escolherArquivo(QWidget *pai, const QString &titulo, const QString &inicial,
                                          const QString &filtro)
{
    // The filter's own pattern list is hidden so the user sees only its name.
    return QFileDialog::getOpenFileName(pai, titulo, inicial, filtro, nullptr, QFileDialog::HideNameFilterDetails);
}

int MensagensSistema::executar(QDialog &janela)
{
    return janela.exec();
}

} // namespace modl
