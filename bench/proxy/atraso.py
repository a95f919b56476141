#!/usr/bin/python3
"""A TCP proxy that delays every byte by half the round trip in each direction.

    atraso.py DESTINO_HOST DESTINO_PORTA IDA_E_VOLTA_MS

DESTINO_HOST may be a PostgreSQL socket folder (a path): the server is then reached
through its Unix socket, as the local clients reach it.
Listens on 127.0.0.1 on a free port and prints it on its first line. What arrives is
forwarded, in order, IDA_E_VOLTA_MS/2 later in each direction, so a request and its
answer take IDA_E_VOLTA_MS more than without it: a campus link in front of a local
server, for benchmarks.
"""
import asyncio
import sys


async def encaminha(leitor, escritor, atraso):
    fila = asyncio.Queue()
    laco = asyncio.get_running_loop()

    async def envia():
        while True:
            quando, dados = await fila.get()
            if dados is None:
                break
            espera = quando - laco.time()
            if espera > 0:
                await asyncio.sleep(espera)
            escritor.write(dados)
            await escritor.drain()
        escritor.close()

    tarefa = asyncio.create_task(envia())
    try:
        while True:
            dados = await leitor.read(65536)
            if not dados:
                break
            fila.put_nowait((laco.time() + atraso, dados))
    finally:
        fila.put_nowait((0, None))
        await tarefa


async def main():
    host, porta, rtt = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]) / 1000.0

    async def cliente(leitor, escritor):
        try:
            if host.startswith("/"):  # a PostgreSQL socket folder
                l2, e2 = await asyncio.open_unix_connection("%s/.s.PGSQL.%d" % (host, porta))
            else:
                l2, e2 = await asyncio.open_connection(host, porta)
        except OSError:
            escritor.close()
            return
        await asyncio.gather(encaminha(leitor, e2, rtt / 2), encaminha(l2, escritor, rtt / 2),
                             return_exceptions=True)

    servidor = await asyncio.start_server(cliente, "127.0.0.1", 0)
    print(servidor.sockets[0].getsockname()[1], flush=True)
    async with servidor:
        await servidor.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
