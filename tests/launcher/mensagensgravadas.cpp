// Messages of the tests' stand-in launcher: the program's own main() linked
// with these scripted boxes instead of the real ones. Every call is appended to
// the file named by MODL_TESTE_REGISTRO, one line each: kind, title and text
// separated by tabs, with backslash, tab, CR and LF escaped.
//
// The copy window runs its real modal loop; MODL_TESTE_CANCELAR=<ms> clicks
// its "Cancelar" that long after it shows. MODL_TESTE_FALHA=bad_alloc or
// =thread makes starting the update's thread fail (as under a memory limit).
// Any other window is closed right away after noting the locale and Qt's own
// "Cancel" button text as the user would see them. MODL_TESTE_TRAVA=1 makes a
// module that another process holds locked (flock) refuse to be replaced, as
// Windows refuses to replace a running program.
#include "launcher/aplicacao.h"
#include "launcher/mensagens.h"
#include "launcher/substituicao.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <new>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
bool travadoPorOutro(const QString &destino)
{
    const int fd = ::open(QFile::encodeName(destino).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool travado = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return travado;
}
[[maybe_unused]] const bool travaDoTeste = [] {
    if (qEnvironmentVariableIsSet("MODL_TESTE_TRAVA"))
        modl::definirTesteEmUso(&travadoPorOutro);
    return true;
}();
#endif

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
            bool ok = false;
            const int cancelar = qEnvironmentVariableIntValue("MODL_TESTE_CANCELAR", &ok);
            if (ok)
                QTimer::singleShot(cancelar, &janela, [&janela] {
                    if (auto *b = janela.findChild<QPushButton *>(QStringLiteral("btnCancelar")))
                        b->click();
                });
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
    void iniciarTarefa(std::function<void()> tarefa) override
    {
        const QString falha = qEnvironmentVariable("MODL_TESTE_FALHA");
        if (falha == QLatin1String("bad_alloc"))
            throw std::bad_alloc();
        if (falha == QLatin1String("thread"))
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        modl::Mensagens::iniciarTarefa(std::move(tarefa));
    }
};

} // namespace

std::unique_ptr<modl::Mensagens> modl::criarMensagens()
{
    return std::make_unique<MensagensGravadas>();
}
