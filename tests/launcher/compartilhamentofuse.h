/*
 * Mounts a FUSE file system on a given folder and answers the kernel's requests for it from a map
 * held in memory. The constructor opens the device, mounts and starts the thread that runs
 * servir(), which reads one request at a time and passes it to tratar(); replies go back through
 * responder(). Meanwhile the test adds files and switches the stall mode: the mutex guards the
 * map, and atomics carry the mode, the limit, the counter and the stop flag. desmontar() joins the
 * thread before it unmounts and closes the descriptor.
 */
#pragma once
// A shared folder that can stop answering: a small FUSE file system served by
// a thread of the test, speaking the kernel's protocol directly (no library).
// It holds a few read-only files; once stalled, it leaves every request (or
// every read past some bytes) unanswered, as a network share that went away.
// Needs permission to mount (root); ok() says whether it is mounted.
#include <QByteArray>
#include <QMap>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// m_fd and m_montado need no lock: they are set before the thread starts and change again only
// after it is joined.
class CompartilhamentoFuse
{
public:
    enum class Trava {
        Nenhuma,
        Tudo,   // no request answered from now on (a stat hangs)
        Leitura // reads past `bytesAntesDaTrava` are never answered
    };

    explicit CompartilhamentoFuse(const QString &ponto)
        : m_ponto(QFile::encodeName(ponto))
    {
        // O_CLOEXEC keeps programs the test starts from inheriting the descriptor; a copy held
        // there would keep the connection alive after desmontar() closes this one.
        m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_fd < 0) {
            erro = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // rootmode is octal and gives the root's file type, a directory, matching S_IFDIR in
        // atributos().
        const QByteArray opcoes = "fd=" + QByteArray::number(m_fd) + ",rootmode=40000,user_id=0,group_id=0";
        if (::mount("rhdesk-teste", m_ponto.constData(), "fuse.rhdesk-teste", MS_NOSUID | MS_NODEV, opcoes.constData())
            != 0) {
            // The message is taken before close(), which may change errno.
            erro = QString::fromLocal8Bit(std::strerror(errno));
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_montado = true;
        // Started last, once the descriptor is mounted; the kernel's FUSE_INIT waits in the queue
        // until servir() reads it.
        m_servidor = std::thread([this] { servir(); });
    }

    // Destroying a std::thread that is still joinable would terminate the test, so the join in
    // desmontar() must come first.
    ~CompartilhamentoFuse() { desmontar(); }

    bool ok() const { return m_montado; }

    // `mtime` is in whole seconds. Adding a name again replaces its content and time but keeps its
    // node number.
    void adicionar(const QByteArray &nome, const QByteArray &conteudo, qint64 mtime)
    {
        const std::lock_guard<std::mutex> t(m_mutex);
        Arquivo &a = m_arquivos[nome];
        // 0 marks an entry that operator[] has just created. The size already counts it, so the
        // first file gets 3 and the second 4, clear of the root's 1; entries are never removed, so
        // numbers do not repeat.
        if (a.no == 0)
            a.no = 2 + quint64(m_arquivos.size());
        a.conteudo = conteudo;
        a.mtime = mtime;
    }

    void travar(Trava t, qint64 bytesAntesDaTrava = 0)
    {
        // The limit goes first, so a server thread that sees Leitura also sees the limit meant for
        // it.
        m_bytesAntes.store(bytesAntesDaTrava);
        m_trava.store(int(t));
    }

    // Requests left unanswered so far.
    int travados() const { return m_travados.load(); }

    // Ends the file system: every request left waiting fails, so a process
    // blocked on it can end.
    void desmontar()
    {
        if (!m_montado)
            return;
        // servir() sees the flag within about 50 ms, when its poll() times out.
        m_parar.store(true);
        if (m_servidor.joinable())
            m_servidor.join();
        ::umount2(m_ponto.constData(), MNT_DETACH);
        ::close(m_fd); // the last descriptor: the kernel aborts the connection
        m_fd = -1;
        m_montado = false;
    }

    QString erro;

private:
    struct Arquivo
    {
        quint64 no = 0;
        QByteArray conteudo;
        qint64 mtime = 0;
    };

    // `erroNegativo` is 0 or a negated errno. Header and data go out in a single write(), as the
    // protocol requires, with `len` counting both.
    void responder(quint64 unico, int erroNegativo, const void *dados = nullptr, size_t tamanho = 0)
    {
        fuse_out_header h{};
        h.len = uint32_t(sizeof h + tamanho);
        h.error = erroNegativo;
        h.unique = unico;
        std::vector<char> b(sizeof h + tamanho);
        std::memcpy(b.data(), &h, sizeof h);
        if (tamanho)
            std::memcpy(b.data() + sizeof h, dados, tamanho);
        [[maybe_unused]] const ssize_t n = ::write(m_fd, b.data(), b.size());
    }

    // Call with m_mutex held. An unknown `no` leaves the mode at 0, so callers check that the node
    // exists first.
    void atributos(fuse_attr &a, quint64 no) const
    {
        a = {};
        a.ino = no;
        if (no == FUSE_ROOT_ID) {
            a.mode = S_IFDIR | 0755;
            a.nlink = 2;
            return;
        }
        for (const Arquivo &f : m_arquivos) {
            if (f.no != no)
                continue;
            a.mode = S_IFREG | 0644;
            a.nlink = 1;
            a.size = quint64(f.conteudo.size());
            // In units of 512 bytes, rounded up: 1000 bytes give 2.
            a.blocks = (a.size + 511) / 512;
            a.mtime = quint64(f.mtime);
            a.atime = a.ctime = quint64(f.mtime);
            a.blksize = 4096;
        }
    }

    // The pointer leads into m_arquivos, so it is good only while m_mutex is held.
    const Arquivo *porNo(quint64 no) const
    {
        for (const Arquivo &f : m_arquivos)
            if (f.no == no)
                return &f;
        return nullptr;
    }

    void servir()
    {
        // Must hold the largest request whole, well above the max_write announced in FUSE_INIT, or
        // the kernel refuses the read.
        std::vector<char> b(2 * 1024 * 1024);
        while (!m_parar.load()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, b.data(), b.size());
            // The signed cast lets a failed read (-1) be caught here too.
            if (n < ssize_t(sizeof(fuse_in_header)))
                continue;
            fuse_in_header h;
            std::memcpy(&h, b.data(), sizeof h);
            const char *dados = b.data() + sizeof h;
            tratar(h, dados);
        }
    }

    void tratar(const fuse_in_header &h, const char *dados)
    {
        const Trava trava = Trava(m_trava.load());
        // The kernel expects no reply to these, so they do not count as stalled.
        if (h.opcode == FUSE_FORGET || h.opcode == FUSE_BATCH_FORGET || h.opcode == FUSE_INTERRUPT)
            return;
        // FUSE_INIT is answered even when stalled: the kernel holds back other requests until it
        // is.
        if (trava == Trava::Tudo && h.opcode != FUSE_INIT && h.opcode != FUSE_DESTROY) {
            ++m_travados;
            return;
        }
        const std::lock_guard<std::mutex> t(m_mutex);
        switch (h.opcode) {
        case FUSE_INIT: {
            fuse_init_out o{};
            o.major = FUSE_KERNEL_VERSION;
            o.minor = FUSE_KERNEL_MINOR_VERSION;
            o.max_readahead = 128 * 1024;
            o.max_write = 128 * 1024;
            o.max_background = 16;
            o.congestion_threshold = 12;
            o.time_gran = 1;
            responder(h.unique, 0, &o, sizeof o);
            return;
        }
        case FUSE_LOOKUP: {
            const QByteArray nome(dados);
            if (h.nodeid != FUSE_ROOT_ID || !m_arquivos.contains(nome)) {
                responder(h.unique, -ENOENT);
                return;
            }
            // The validity times stay 0, so the kernel caches neither name nor attributes, and a
            // later stat asks again and can hang.
            fuse_entry_out o{};
            o.nodeid = m_arquivos.value(nome).no;
            atributos(o.attr, o.nodeid);
            responder(h.unique, 0, &o, sizeof o);
            return;
        }
        case FUSE_GETATTR: {
            fuse_attr_out o{};
            if (h.nodeid != FUSE_ROOT_ID && !porNo(h.nodeid)) {
                responder(h.unique, -ENOENT);
                return;
            }
            atributos(o.attr, h.nodeid);
            responder(h.unique, 0, &o, sizeof o);
            return;
        }
        case FUSE_OPEN: {
            fuse_open_out o{};
            o.open_flags = FOPEN_DIRECT_IO; // every read() reaches the server
            responder(h.unique, 0, &o, sizeof o);
            return;
        }
        case FUSE_READ: {
            fuse_read_in r;
            std::memcpy(&r, dados, sizeof r);
            // Judged by the size asked for, not by the file's end. With a limit of 8192, 4096
            // bytes at 4096 are answered and 4096 at 8192 are not.
            if (trava == Trava::Leitura && qint64(r.offset + r.size) > m_bytesAntes.load()) {
                ++m_travados;
                return;
            }
            const Arquivo *f = porNo(h.nodeid);
            if (!f) {
                responder(h.unique, -EIO);
                return;
            }
            // Clamped to the content: for 10000 bytes, a read of 4096 at 8192 returns 1808, and
            // one past the end returns none, which means end of file.
            const qint64 inicio = std::min<qint64>(qint64(r.offset), f->conteudo.size());
            const qint64 n = std::min<qint64>(qint64(r.size), f->conteudo.size() - inicio);
            responder(h.unique, 0, f->conteudo.constData() + inicio, size_t(n));
            return;
        }
        case FUSE_RELEASE:
        case FUSE_FLUSH:
        case FUSE_ACCESS:
        case FUSE_RELEASEDIR:
            responder(h.unique, 0);
            return;
        case FUSE_OPENDIR: {
            fuse_open_out o{};
            responder(h.unique, 0, &o, sizeof o);
            return;
        }
        case FUSE_STATFS: {
            fuse_statfs_out o{};
            o.st.bsize = 4096;
            o.st.namelen = 255;
            responder(h.unique, 0, &o, sizeof o);
            return;
        }
        case FUSE_DESTROY:
            return;
        // Still answered, since silence would leave the caller waiting as in a stall.
        default:
            responder(h.unique, -ENOSYS);
            return;
        }
    }

    QByteArray m_ponto;
    int m_fd = -1;
    bool m_montado = false;
    std::thread m_servidor;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_trava{int(Trava::Nenhuma)};
    std::atomic<qint64> m_bytesAntes{0};
    std::atomic<int> m_travados{0};
    std::mutex m_mutex;
    QMap<QByteArray, Arquivo> m_arquivos;
};
