// Messages of the tests' stand-in launcher: the program's own main() linked
// with these scripted boxes instead of the real ones. Every call is appended to
// the file named by MODL_TESTE_REGISTRO, one line each: kind, title and text
// separated by tabs, with backslash, tab, CR and LF escaped.
//
// The copy window runs its real modal loop. Before it, MODL_TESTE_TROCA may
// put another file in place of the checked one (MODL_TESTE_ALVO): "renomear"
// renames MODL_TESTE_SUBSTITUTO over it, "reescrever" writes the substitute's
// bytes into it in place; MODL_TESTE_FALHA=bad_alloc makes the window throw.
// Any other window is closed right away after noting the locale and Qt's own
// "Cancel" button text as the user would see them.
#include "launcher/aplicacao.h"
#include "launcher/mensagens.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <new>

namespace {

QString escapar(QString t)
{
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    t.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return t;
}

void gravar(const QString &tipo, const QString &titulo, const QString &texto)
{
    QFile f(qEnvironmentVariable("MODL_TESTE_REGISTRO"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((escapar(tipo) + QLatin1Char('\t') + escapar(titulo) + QLatin1Char('\t') + escapar(texto)
                 + QLatin1Char('\n'))
                    .toUtf8());
}

void trocarAntesDaCopia()
{
    const QString modo = qEnvironmentVariable("MODL_TESTE_TROCA");
    const QString alvo = qEnvironmentVariable("MODL_TESTE_ALVO");
    const QString substituto = qEnvironmentVariable("MODL_TESTE_SUBSTITUTO");
    if (modo == QLatin1String("renomear")) {
        if (std::rename(QFile::encodeName(substituto).constData(), QFile::encodeName(alvo).constData()) != 0)
            gravar(QStringLiteral("falha-do-roteiro"), modo, alvo);
    } else if (modo == QLatin1String("reescrever")) {
        QFile s(substituto);
        QFile a(alvo);
        if (!s.open(QIODevice::ReadOnly) || !a.open(QIODevice::ReadWrite)) {
            gravar(QStringLiteral("falha-do-roteiro"), modo, alvo);
            return;
        }
        const QByteArray bytes = s.readAll();
        if (a.write(bytes) != bytes.size() || !a.resize(bytes.size()))
            gravar(QStringLiteral("falha-do-roteiro"), modo, alvo);
    }
}

class MensagensGravadas final : public modl::Mensagens
{
public:
    void aviso(const QString &titulo, const QString &texto) override { gravar(QStringLiteral("aviso"), titulo, texto); }
    void erro(const QString &titulo, const QString &texto) override { gravar(QStringLiteral("erro"), titulo, texto); }
    QString escolherArquivo(QWidget *, const QString &titulo, const QString &, const QString &filtro) override
    {
        gravar(QStringLiteral("arquivo"), titulo, filtro);
        return {};
    }
    int executar(QDialog &janela) override
    {
        const QString classe = QString::fromLatin1(janela.metaObject()->className());
        gravar(QStringLiteral("janela"), janela.windowTitle(), classe);
        if (classe == QLatin1String("modl::TfrmCopia")) {
            if (qEnvironmentVariable("MODL_TESTE_FALHA") == QLatin1String("bad_alloc"))
                throw std::bad_alloc();
            trocarAntesDaCopia();
            QTimer guarda;
            guarda.setSingleShot(true);
            QObject::connect(&guarda, &QTimer::timeout, &janela, [&janela] {
                gravar(QStringLiteral("falha-do-roteiro"), QStringLiteral("janela não fechou"), QString());
                janela.done(99);
            });
            guarda.start(60000);
            return janela.exec();
        }
        QDialogButtonBox botoes(QDialogButtonBox::Cancel);
        gravar(QStringLiteral("idioma"), QLocale().name(), botoes.button(QDialogButtonBox::Cancel)->text());
        return QDialog::Rejected;
    }
};

} // namespace

std::unique_ptr<modl::Mensagens> modl::criarMensagens()
{
    return std::make_unique<MensagensGravadas>();
}
