#pragma once
// A TCP proxy in front of the PostgreSQL server's Unix socket that delays every
// chunk by a fixed time in each direction (a campus on the institution's network)
// and counts, from the protocol itself, the statements the client runs (simple
// queries and executes of prepared statements) and the round trips it waits for
// (a client flight that follows an answer of the server; a flight that only says
// goodbye waits for nothing and is not one).
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ProxyAtraso
{
public:
    ProxyAtraso(std::string socketServidor, std::chrono::microseconds atrasoIda);
    ~ProxyAtraso();
    int porta() const { return m_porta; }
    void zera();
    long comandos() const { return m_comandos.load(); }
    long idasEVoltas() const { return m_idas.load(); }
    // The round trips of each connection that had any since zera(), in the order the
    // connections were accepted.
    std::vector<long> idasPorLigacao();

private:
    void aceita();
    void liga(int cliente);

    std::string m_socket;
    std::chrono::microseconds m_atraso;
    int m_ouvinte = -1;
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::atomic<long> m_comandos{0};
    std::atomic<long> m_idas{0};
    std::thread m_aceitador;
    std::vector<std::thread> m_ligacoes;
    std::mutex m_mutex;
    std::vector<int> m_sockets; // shut down when the proxy ends, so its threads end too
    std::vector<std::shared_ptr<std::atomic<long>>> m_porLigacao;
};
