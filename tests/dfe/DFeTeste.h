#pragma once

#include "Exception.h"

#include <QString>

// The message of the exception Acao raises; "<sem erro>" when it raises none.
template <typename F>
QString ErroDe(F&& Acao)
{
    try {
        Acao();
    } catch (const Exception& E) {
        return E.Message();
    }
    return QStringLiteral("<sem erro>");
}

#include "CertificadosTeste.h"
#include "ServidorHttpTeste.h"

// The TLS settings of a loopback server of the tests: the certificate of Servidor,
// TLS version Versao pinned (0: any), a client certificate of the test authority
// required or not.
inline ServidorHttpTeste::TTls TlsTeste(TCertificadoTesteTipo Servidor = ctServidor, int Versao = 0,
                                        bool ExigeCliente = true)
{
    ServidorHttpTeste::TTls T;
    T.ArquivoCertificado = CertificadosTeste::Certificado(Servidor).ArquivoPem;
    T.ArquivoChave = CertificadosTeste::Certificado(Servidor).ArquivoChave;
    T.ArquivoCA = CertificadosTeste::Certificado(ctAC).ArquivoPem;
    T.ExigeCertificadoCliente = ExigeCliente;
    T.VersaoTLS = Versao;
    return T;
}

#include "ParametrosDFe.h"

// For its life, the calls to the state's services take at most LimiteResposta bytes of
// answer and PrazoResposta milliseconds (the shop's settings are small for the tests of
// answers that trickle or never end).
struct TLimitesRespostaTeste {
    ParametrosDFe::TParametrosDFe Anterior = ParametrosDFe::Atuais();
    explicit TLimitesRespostaTeste(qint64 LimiteResposta = 256 * 1024, int PrazoResposta = 1500)
    {
        ParametrosDFe::TParametrosDFe p = Anterior;
        p.LimiteResposta = LimiteResposta;
        p.PrazoResposta = PrazoResposta;
        ParametrosDFe::Define(p);
    }
    ~TLimitesRespostaTeste() { ParametrosDFe::Define(Anterior); }
    TLimitesRespostaTeste(const TLimitesRespostaTeste&) = delete;
    TLimitesRespostaTeste& operator=(const TLimitesRespostaTeste&) = delete;
};
