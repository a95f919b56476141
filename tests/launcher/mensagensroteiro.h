#pragma once
// Scripted stand-in for the message boxes, file dialogs and modal windows:
// records every call and answers from queues, so no test blocks.
#include "launcher/mensagens.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QString>
#include <QTimer>

#include <functional>
#include <system_error>

struct Registro
{
    QString tipo; // "aviso", "erro", "arquivo", "janela"
    QString titulo;
    QString texto; // message text, dialog filter, or window class
};

class MensagensRoteiro final : public modl::Mensagens
{
public:
    void aviso(const QString &titulo, const QString &texto) override { registros.append({QStringLiteral("aviso"), titulo, texto}); }
    void erro(const QString &titulo, const QString &texto) override { registros.append({QStringLiteral("erro"), titulo, texto}); }
    QString escolherArquivo(QWidget *, const QString &titulo, const QString &, const QString &filtro) override
    {
        registros.append({QStringLiteral("arquivo"), titulo, filtro});
        return arquivos.isEmpty() ? QString() : arquivos.dequeue();
    }
    int executar(QDialog &janela) override
    {
        registros.append({QStringLiteral("janela"), janela.windowTitle(), QString::fromLatin1(janela.metaObject()->className())});
        if (roteiros.isEmpty())
            return QDialog::Rejected;
        return roteiros.dequeue()(janela);
    }

    // Starting the update's thread fails, as under a memory limit.
    void iniciarTarefa(std::function<void()> tarefa) override
    {
        if (falharTarefa)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        modl::Mensagens::iniciarTarefa(std::move(tarefa));
    }
    bool falharTarefa = false;

    // Runs the window's own modal loop; a window that never closes by itself is
    // ended after a generous guard and reported as `travou`.
    static int modalDeVerdade(QDialog &janela)
    {
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, &janela, [&janela] { janela.done(travou); });
        guarda.start(30000);
        return janela.exec();
    }
    static constexpr int travou = 99;

    QList<Registro> registros;
    QQueue<QString> arquivos;
    QQueue<std::function<int(QDialog &)>> roteiros;

    QList<Registro> doTipo(const QString &tipo) const
    {
        QList<Registro> r;
        for (const Registro &x : registros)
            if (x.tipo == tipo)
                r.append(x);
        return r;
    }
};
