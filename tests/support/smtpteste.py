#!/usr/bin/python3
"""Local SMTP server for the tests (aiosmtpd).

Listens on 127.0.0.1 on a free port and prints that port on its first line of
output. In the folder given by --pasta it writes, for every accepted message,
msg-N.json (envelope, whether the session was encrypted and logged in, and the
message as received) and appends one line per connection to conexoes.log and one
per AUTH attempt to auth.log. With --cert/--chave it offers STARTTLS. With --usuario
it accepts that login, whose password comes from the SMTP_TESTE_SENHA variable (never
the command line). --auth-sem-tls offers AUTH on a plain connection too, as a careless
server would. --atraso delays the answer to the message's data.
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def acrescenta(caminho, texto):
    with open(caminho, "a", encoding="utf-8") as f:
        f.write(texto + "\n")


class Guarda:
    def __init__(self, pasta, atraso):
        self.pasta = pasta
        self.atraso = atraso
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        if self.atraso:
            await asyncio.sleep(self.atraso)
        self.n += 1
        # Decoded by Python's own e-mail package, independently of the program's encoder.
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        defeitos = [type(d).__name__ for d in msg.defects]
        cabecalhos = {}
        for nome, valor in msg.items():
            for d in getattr(valor, "defects", ()):
                defeitos.append(type(d).__name__)
            cabecalhos.setdefault(nome.lower(), []).append(str(valor))
        registro = {
            "cabecalhos": cabecalhos,
            "corpo": msg.get_content().replace("\r\n", "\n") if not msg.is_multipart() else None,
            "defeitos": defeitos,
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "autenticado": bool(session.authenticated),
            "conteudo": envelope.original_content.decode("latin-1"),
        }
        final = os.path.join(self.pasta, "msg-%d.json" % self.n)
        with open(final + ".tmp", "w", encoding="utf-8") as f:
            json.dump(registro, f)
        os.replace(final + ".tmp", final)
        return "250 OK"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--pasta", required=True)
    p.add_argument("--cert")
    p.add_argument("--chave")
    p.add_argument("--usuario")
    p.add_argument("--auth-sem-tls", action="store_true")
    p.add_argument("--atraso", type=float, default=0)
    a = p.parse_args()

    contexto = None
    if a.cert:
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(a.cert, a.chave)
    senha = os.environ.get("SMTP_TESTE_SENHA", "")

    def autentica(server, session, envelope, mecanismo, dados):
        ok = (isinstance(dados, LoginPassword) and a.usuario is not None
              and dados.login.decode() == a.usuario and dados.password.decode() == senha)
        acrescenta(os.path.join(a.pasta, "auth.log"),
                   json.dumps({"mecanismo": mecanismo, "tls": session.ssl is not None, "ok": ok}))
        return AuthResult(success=ok, handled=False)

    guarda = Guarda(a.pasta, a.atraso)
    laco = asyncio.new_event_loop()
    asyncio.set_event_loop(laco)

    def fabrica():
        acrescenta(os.path.join(a.pasta, "conexoes.log"), "conexao")
        return SMTP(guarda, hostname="localhost", tls_context=contexto,
                    authenticator=autentica if a.usuario else None,
                    auth_require_tls=not a.auth_sem_tls, loop=laco)

    servidor = laco.run_until_complete(laco.create_server(fabrica, "127.0.0.1", 0))
    print(servidor.sockets[0].getsockname()[1], flush=True)
    laco.run_forever()


if __name__ == "__main__":
    main()
