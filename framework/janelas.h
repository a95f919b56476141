#pragma once
// Every window that one window opens from another (search dialogs, export dialog,
// nested registers, login, campus dialogs) is run through Janelas, so tests can
// install a scripted double that records which windows were opened and drives
// them with a queued script instead of blocking.
#include <QDialog>
#include <QHash>
#include <QQueue>
#include <QStringList>
#include <functional>

namespace rh {

class Janelas
{
public:
    virtual ~Janelas() = default;
    static Janelas &instancia();
    // Installs a replacement (tests); nullptr restores the real runner. Not owned.
    static void instala(Janelas *j);

    // Runs a modal window and returns its result.
    virtual int executa(QDialog *janela);
    // Shows a non-modal window.
    virtual void mostra(QWidget *janela);

    // Windows opened by name (menu entries): registered explicitly by the program.
    using Fabrica = std::function<void(QWidget *pai)>;
    void registra(const QString &nome, Fabrica f);
    bool registrada(const QString &nome) const;
    // Opens a registered window; false when the name is unknown.
    bool abre(const QString &nome, QWidget *pai = nullptr);

private:
    QHash<QString, Fabrica> m_fabricas;
};

// Scripted double: records each window and hands it to the next queued script.
class JanelasRoteiro : public Janelas
{
public:
    using Roteiro = std::function<int(QDialog *)>;
    QStringList abertas;           // class names of the windows run or shown
    QQueue<Roteiro> roteiros;      // scripts for the next modal windows
    QList<QWidget *> mostradas;    // non-modal windows shown

    JanelasRoteiro() { Janelas::instala(this); }
    ~JanelasRoteiro() override { Janelas::instala(nullptr); }

    int executa(QDialog *janela) override;
    void mostra(QWidget *janela) override;
};

} // namespace rh
