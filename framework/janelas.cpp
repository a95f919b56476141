/*
 * Runs, shows and opens windows through one current Janelas object, the built-in one unless
 * instala has set another. Named windows come from a table of factories. JanelasRoteiro only
 * records the windows and lets queued scripts answer for the modal ones.
 */
#include "framework/janelas.h"

#include <QWidget>

namespace rh {

namespace {
Janelas *g_janelas = nullptr;
}

Janelas &Janelas::instancia()
{
    static Janelas real;
    return g_janelas ? *g_janelas : real;
}

void Janelas::instala(Janelas *j)
{
    // Registered windows stay available through the double.
    if (j && j != &instancia())
        j->m_fabricas = instancia().m_fabricas;
    // Set last, because the copy above must still read the table of the previous runner.
    g_janelas = j;
}

int Janelas::executa(QDialog *janela) { return janela->exec(); }

void Janelas::mostra(QWidget *janela)
{
    janela->show();
    janela->raise();
    janela->activateWindow();
}

void Janelas::registra(const QString &nome, Fabrica f) { m_fabricas.insert(nome, std::move(f)); }

bool Janelas::registrada(const QString &nome) const { return m_fabricas.contains(nome); }

bool Janelas::abre(const QString &nome, QWidget *pai)
{
    auto it = m_fabricas.constFind(nome);
    if (it == m_fabricas.constEnd())
        return false;
    it.value()(pai);
    return true;
}

int JanelasRoteiro::executa(QDialog *janela)
{
    abertas << QString::fromLatin1(janela->metaObject()->className());
    if (roteiros.isEmpty())
        return QDialog::Rejected;
    // The script leaves the queue before it runs, so a modal window opened from inside it takes
    // the next script.
    return roteiros.dequeue()(janela);
}

void JanelasRoteiro::mostra(QWidget *janela)
{
    abertas << QString::fromLatin1(janela->metaObject()->className());
    mostradas << janela;
}

} // namespace rh
