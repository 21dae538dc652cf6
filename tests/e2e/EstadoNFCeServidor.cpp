// The state's stand-in for the real program's NFC-e (programa-real-nfce.sh), run as
//   test_e2e --gtest_filter=EstadoNFCeServidor.Serve   with PDV_ESTADO_NFCE=<folder>
// (skipped otherwise), answering each send after PDV_ESTADO_NFCE_ATRASO milliseconds
// (0 when unset). It makes the tests' certificates and the SoftHSM token that
// holds the company's certificate, writes what a till needs to reach it into
// <folder>/estado.env (shell assignments: the address, the PKCS#11 module and the
// token's settings file, the authority's PEM, the certificate's serial number and PIN),
// then serves until the file <folder>/para appears (ten minutes at most) and writes
// every authorisation given into <folder>/autorizadas.txt, one "number|key|protocol|
// total" line each.
#include "Ambiente.h"
#include "EstadoNFCe.h"
#include "TokenTeste.h"

#include <QFile>

#include <chrono>
#include <thread>

namespace {

QByteArray Atribuicao(const char* Nome, const QString& Valor)
{
    QString v = Valor;
    v.replace(u'\'', QStringLiteral("'\\''"));
    return QByteArray(Nome) + "='" + v.toUtf8() + "'\n";
}

}  // namespace

TEST(EstadoNFCeServidor, Serve)
{
    const QString pasta = qEnvironmentVariable("PDV_ESTADO_NFCE");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só como o estado do programa real (programa-real-nfce.sh)";
    const QString modulo = TokenTeste::Modulo();
    TEstadoNFCe estado(false, qEnvironmentVariableIntValue("PDV_ESTADO_NFCE_ATRASO"));
    TesteAmbiente::EscreveArquivo(
        pasta + "/estado.env.tmp",
        Atribuicao("ESTADO_ENDERECO", estado.Endereco()) + Atribuicao("ESTADO_MODULO", modulo) +
            Atribuicao("ESTADO_SOFTHSM2_CONF", qEnvironmentVariable("SOFTHSM2_CONF")) +
            Atribuicao("ESTADO_AC", CertificadosTeste::Certificado(ctAC).ArquivoPem) +
            Atribuicao("ESTADO_SERIE", TokenTeste::SerieEmpresa()) + Atribuicao("ESTADO_PIN", TokenTeste::PinTeste()));
    ASSERT_TRUE(QFile::rename(pasta + "/estado.env.tmp", pasta + "/estado.env"));
    const auto fim = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!QFile::exists(pasta + "/para") && std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QByteArray linhas;
    const QMap<int, QList<TEstadoNFCe::TAutorizacao>> autorizadas = estado.Autorizadas();
    for (auto a = autorizadas.begin(); a != autorizadas.end(); ++a)
        for (const TEstadoNFCe::TAutorizacao& x : a.value())
            linhas += QByteArray::number(a.key()) + '|' + x.Chave + '|' + x.Protocolo + '|' + x.Total + '\n';
    TesteAmbiente::EscreveArquivo(pasta + "/autorizadas.txt", linhas);
}
