/*
 * Relays PostgreSQL connections between a loopback TCP port and a Unix socket, holding back the
 * bytes and counting what passes. The constructor opens the port and starts the acceptor thread,
 * which gives a connection its own thread in liga(); that one starts a second, so both directions
 * run at the same time. Client bytes go through a Leitor before they are forwarded, and a flag
 * shared by the two directions tells whether an answer has come since the last counted flight. The
 * counters are atomics; m_mutex guards the lists of sockets and of per-connection counters.
 */
#include "proxy.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// send() may take fewer bytes than asked, so it is repeated from where it stopped. With
// MSG_NOSIGNAL a peer that has gone gives false here instead of a SIGPIPE that would end the
// process.
bool escreveTudo(int fd, const char *p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Client-to-server message framing: the start-up packet has no type byte; every
// later message is a type byte and a 32-bit length that counts itself.
struct Leitor
{
    bool inicio = true;
    // Bytes that do not make a whole message yet: a read may end anywhere, even inside the length.
    std::string pendente;
    long comandos = 0;
    // RHDESK_BENCH_TRACE set: every query and prepared text is printed on stderr.
    bool rastro = std::getenv("RHDESK_BENCH_TRACE") != nullptr;

    void le(const char *p, size_t n)
    {
        pendente.append(p, n);
        for (;;) {
            const size_t cab = inicio ? 4 : 5;
            if (pendente.size() < cab)
                return;
            uint32_t len;
            std::memcpy(&len, pendente.data() + (inicio ? 0 : 1), 4);
            len = ntohl(len);
            // The length leaves out the type byte: a 'Q' with "SELECT 1" and its zero byte has
            // length 4 + 9 = 13 and takes 14 bytes.
            const size_t total = (inicio ? 0 : 1) + size_t(len);
            if (pendente.size() < total)
                return;
            // Parsing and binding are not counted, so a statement prepared once and executed three
            // times adds three.
            if (!inicio && (pendente[0] == 'Q' || pendente[0] == 'E'))
                ++comandos;
            if (rastro && !inicio && (pendente[0] == 'Q' || pendente[0] == 'P')) {
                // Q: the text; P: statement name, then the text.
                const char *t = pendente.data() + 5;
                const char *nome = "";
                if (pendente[0] == 'P') {
                    nome = t;
                    t += std::strlen(t) + 1;
                }
                std::fprintf(stderr, "  [%c%s] %.160s\n", pendente[0], nome, t);
            }
            if (rastro && !inicio && pendente[0] == 'B') {
                // B: portal name, then statement name.
                const char *portal = pendente.data() + 5;
                std::fprintf(stderr, "  [B] %s\n", portal + std::strlen(portal) + 1);
            }
            if (rastro && inicio)
                std::fprintf(stderr, "  [start-up packet, %zu bytes]\n", total);
            else if (rastro && pendente[0] != 'Q' && pendente[0] != 'P' && pendente[0] != 'B' && pendente[0] != 'E' &&
                     pendente[0] != 'S' && pendente[0] != 'D')
                std::fprintf(stderr, "  [%c]\n", pendente[0]);
            if (inicio) {
                // An SSL or GSS encryption request comes before the real start-up packet.
                uint32_t codigo = 0;
                if (total >= 8) {
                    std::memcpy(&codigo, pendente.data() + 4, 4);
                    codigo = ntohl(codigo);
                }
                // After an encryption request the next packet has no type byte either, so the
                // reader stays in the start-up state; another code ends it.
                inicio = codigo == 80877103u || codigo == 80877104u;
            }
            pendente.erase(0, total);
        }
    }
};

} // namespace

ProxyAtraso::ProxyAtraso(std::string socketServidor, std::chrono::microseconds atrasoIda)
    : m_socket(std::move(socketServidor)), m_atraso(atrasoIda)
{
    m_ouvinte = ::socket(AF_INET, SOCK_STREAM, 0);
    int um = 1;
    ::setsockopt(m_ouvinte, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname() reads back below.
    a.sin_port = 0;
    ::bind(m_ouvinte, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(m_ouvinte, 16);
    socklen_t l = sizeof a;
    ::getsockname(m_ouvinte, reinterpret_cast<sockaddr *>(&a), &l);
    m_porta = ntohs(a.sin_port);
    m_aceitador = std::thread([this] { aceita(); });
}

ProxyAtraso::~ProxyAtraso()
{
    m_parar = true;
    ::shutdown(m_ouvinte, SHUT_RDWR);
    ::close(m_ouvinte);
    // Once the acceptor has ended nothing is added to m_ligacoes, which has no lock, so the loop
    // at the end can walk it.
    m_aceitador.join();
    {
        // The shutdown wakes a recv() blocked on the socket. The lock is released before the joins
        // because liga() takes it on its way out.
        std::lock_guard<std::mutex> trava(m_mutex);
        for (int fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &t : m_ligacoes)
        t.join();
}

void ProxyAtraso::zera()
{
    // Open connections keep their parser and answer flag, so counting can restart in the middle of
    // one.
    m_comandos = 0;
    m_idas = 0;
    std::lock_guard<std::mutex> trava(m_mutex);
    for (auto &n : m_porLigacao)
        *n = 0;
}

std::vector<long> ProxyAtraso::idasPorLigacao()
{
    std::lock_guard<std::mutex> trava(m_mutex);
    std::vector<long> r;
    for (auto &n : m_porLigacao) {
        // Counters stay listed after their connection closes; those still at zero since zera() are
        // left out.
        if (*n > 0)
            r.push_back(n->load());
    }
    return r;
}

void ProxyAtraso::aceita()
{
    while (!m_parar) {
        pollfd p{m_ouvinte, POLLIN, 0};
        // The 100 ms limit lets the loop look at m_parar even when nobody connects.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int c = ::accept(m_ouvinte, nullptr, nullptr);
        if (c < 0)
            continue;
        int um = 1;
        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
        m_ligacoes.emplace_back([this, c] { liga(c); });
    }
}

void ProxyAtraso::liga(int cliente)
{
    const int servidor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un u{};
    u.sun_family = AF_UNIX;
    std::strncpy(u.sun_path, m_socket.c_str(), sizeof u.sun_path - 1);
    if (::connect(servidor, reinterpret_cast<sockaddr *>(&u), sizeof u) != 0) {
        ::close(cliente);
        ::close(servidor);
        return;
    }
    auto idas = std::make_shared<std::atomic<long>>(0);
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_sockets.push_back(cliente);
        m_sockets.push_back(servidor);
        m_porLigacao.push_back(idas);
    }
    auto respondeu = std::make_shared<std::atomic<bool>>(true); // the first flight is a round trip
    auto leitor = std::make_shared<Leitor>();
    auto sentido = [this, respondeu, leitor, idas](int de, int para, bool doCliente) {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(de, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            const auto chegou = std::chrono::steady_clock::now();
            if (doCliente) {
                // Terminate alone: the client closes without waiting for anything.
                const bool soAdeus = n == 5 && buf[0] == 'X' && !leitor->inicio && leitor->pendente.empty();
                // exchange() leaves the flag false until the server answers, so a flight that
                // arrives in three chunks is one round trip.
                if (!soAdeus && respondeu->exchange(false)) {
                    ++m_idas;
                    ++*idas;
                    if (leitor->rastro)
                        std::fprintf(stderr, " -- round trip\n");
                }
                const long antes = leitor->comandos;
                leitor->le(buf, size_t(n));
                m_comandos += leitor->comandos - antes;
            }
            // Counted from the arrival, so the time spent parsing is not added to the delay.
            std::this_thread::sleep_until(chegou + m_atraso);
            // Marked before the answer is passed on: the client may send its next flight
            // before this thread runs again.
            if (!doCliente)
                respondeu->store(true);
            if (!escreveTudo(para, buf, size_t(n)))
                break;
        }
        ::shutdown(para, SHUT_WR);
    };
    std::thread ida(sentido, cliente, servidor, true);
    sentido(servidor, cliente, false);
    ida.join();
    {
        // Taken off the list before the close: the system may reuse the numbers, and the
        // destructor would then shut down somebody else's descriptor.
        std::lock_guard<std::mutex> trava(m_mutex);
        std::erase(m_sockets, cliente);
        std::erase(m_sockets, servidor);
    }
    ::close(cliente);
    ::close(servidor);
}
