// The crash harness's points, counted by the test executable itself: every commit the
// Firebird client library is asked for (this executable's own isc_commit_transaction
// comes before the library's, and passes the call on), and every state write of the
// day's virtual printer. The program under test carries no hook for them.
#include "DiaTeste.h"

#include "Caminhos.h"

#include <QFile>

#include <dlfcn.h>
#include <ibase.h>
#include <unistd.h>

namespace {

struct TEstado {
    bool Ligado = false;
    int Alvo = 0;
    int Contados = 0;
    int Passo = -1;
    QByteArray Saida;
};
TEstado& Estado()
{
    static TEstado e;
    return e;
}

void Escreve(const QByteArray& Linha)
{
    QFile f(QString::fromLocal8Bit(Estado().Saida));
    if (!f.open(QIODevice::Append))
        return;
    f.write(Linha + '\n');
    f.flush();
    ::fsync(f.handle());
}

}  // namespace

namespace PontosDeQueda {

void Liga(int Alvo, const QString& Saida)
{
    TEstado& e = Estado();
    e.Ligado = true;
    e.Alvo = Alvo;
    e.Contados = 0;
    e.Saida = Saida.toLocal8Bit();
}

void Desliga() { Estado() = TEstado(); }

bool Ligado() { return Estado().Ligado; }

int Contados() { return Estado().Contados; }

void Passo(int Indice) { Estado().Passo = Indice; }

void Conta(const char* Origem)
{
    TEstado& e = Estado();
    if (!e.Ligado)
        return;
    ++e.Contados;
    if (e.Contados != e.Alvo)
        return;
    Escreve(QByteArray("PONTO ") + QByteArray::number(e.Contados) + " PASSO " + QByteArray::number(e.Passo) +
            " ORIGEM " + Origem);
    // The parent kills the process here.
    for (;;)
        ::pause();
}

}  // namespace PontosDeQueda

QString ArquivoPagamentosImpressora(const QString& Pasta) { return Pasta + "impressora-pagamentos.txt"; }

void TVirtualDoDia::TClasseContada::EfetuaPagamento(const QString& CodFormaPagto, double Valor,
                                                    const QByteArray& Observacao, bool ImprimeVinculado,
                                                    int CodMeioPagamento)
{
    // Journalled before the printer takes it: the printer's state write inside is a point
    // of the harness, where the process may be killed with the payment taken.
    const QString coo = NumCupom();
    const auto anota = [&](double V) {
        QFile f(ArquivoPagamentosImpressora(PastaPrograma()));
        if (!f.open(QIODevice::Append))
            return;
        f.write((coo + u' ' + CodFormaPagto + u' ' + QString::number(V, 'f', 2) + u'\n').toLatin1());
        f.flush();
        ::fsync(f.handle());
    };
    anota(Valor);
    try {
        TClasse::EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, CodMeioPagamento);
    } catch (...) {
        anota(-Valor);
        throw;
    }
}

void TVirtualDoDia::TClasseContada::SalvaArquivoEstado(const QStringList& ConteudoINI)
{
    TClasse::SalvaArquivoEstado(ConteudoINI);
    PontosDeQueda::Conta("impressora");
}

extern "C" ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* Status, isc_tr_handle* Transacao)
{
    using TCommit = ISC_STATUS ISC_EXPORT (*)(ISC_STATUS*, isc_tr_handle*);
    static const auto real = reinterpret_cast<TCommit>(::dlsym(RTLD_NEXT, "isc_commit_transaction"));
    const ISC_STATUS r = real(Status, Transacao);
    if (r == 0)
        PontosDeQueda::Conta("commit");
    return r;
}
