// The journal's notes (their files, lines, writing, reading and forgetting), what the
// printer and the database say of a noted coupon, and the start's settle in its phases.
#include "DiarioImpressora.h"

#include "AbastecimentoController.h"
#include "Aplicacao.h"
#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "ConfereReserva.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "Globais.h"
#include "PreVendaLote.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UEfetuaPagamento.h"
#include "ZIVoECF.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcDiario, "pdv.lote")

using ConsultaBanco::Executa;
using PreVendaLote::NumeroDoECF;

namespace DiarioImpressora {

namespace {

// The kinds of note, in the order the start settles them: each its file, the fields of
// its key and which of them name a document by its id (bit i: field i).
struct TEspecie {
    TTipoNota Tipo;
    const char* Arquivo;
    int PartesDaChave;
    unsigned Ids;
};
constexpr TEspecie cEspecies[] = {
    {tnConta, "ContaEmCurso.txt", 3, 0b100},
    {tnMesaDoMapa, "MesaDoMapaEmCurso.txt", 3, 0b010},
    {tnPreVenda, "PreVendaEmCurso.txt", 1, 0b1},
    {tnAbastecimento, "AbastecimentoEmCurso.txt", 1, 0b1},
    {tnPerda, "PerdaEmCurso.txt", 2, 0b1},
    {tnPerdaReservada, "PerdaReservada.txt", 2, 0b1},
};

// Why the fields of a note are none the till writes (empty when they are): a document's
// id that is no number above 0, a counter that is no number.
QString MotivoIlegivel(const TEspecie& Especie, const QStringList& Partes)
{
    if (Partes.size() < Especie.PartesDaChave + 3)
        return QStringLiteral("campos a menos");
    bool ok = false;
    for (int i = 0; i < Especie.PartesDaChave; ++i)
        if ((Especie.Ids >> i & 1u) && (Partes[i].toInt(&ok) <= 0 || !ok))
            return QStringLiteral("não nomeia um documento (%1)").arg(Partes[i]);
    for (int i = Especie.PartesDaChave; i < Partes.size(); ++i)
        if (Partes[i].toInt(&ok) < 0 || !ok)
            return QStringLiteral("contador inválido (%1)").arg(Partes[i]);
    return QString();
}

const TEspecie& Especie(TTipoNota Tipo)
{
    for (const TEspecie& e : cEspecies)
        if (e.Tipo == Tipo)
            return e;
    throw Exception(QStringLiteral("Tipo de nota desconhecido: %1").arg(int(Tipo)));
}

// The printer's COO, refused when behind the note: the note took the printer's counter
// before the coupon, and a printer behind it is not the one that numbered the coupon
// (another memory), which cannot tell its fate.
int CooNaoAtras(const TNotaCupom& Nota)
{
    const int coo = NumeroDoECF(FDataModule->ZIVoECF->NumCupom());
    if (coo < Nota.Coo - 1)
        throw Exception(QStringLiteral("A impressora fiscal informa o COO %1, anterior ao cupom anotado %2: o cupom "
                                       "fica para ser conferido")
                            .arg(coo)
                            .arg(Nota.Coo));
    return coo;
}

}  // namespace

QString Arquivo(TTipoNota Tipo) { return QString::fromLatin1(Especie(Tipo).Arquivo); }

TNotaCupom ProximoCupom(const QStringList& Chave)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    TNotaCupom n;
    n.Chave = Chave;
    n.Coo = NumeroDoECF(ecf.NumCupom()) + 1;
    n.Ccf = NumeroDoECF(ecf.NumCCF()) + 1;
    n.Cancelados = NumeroDoECF(ecf.NumCFC());
    return n;
}

void Anota(TTipoNota Tipo, const TNotaCupom& Nota)
{
    const QStringList linha = QStringList(Nota.Chave) << QString::number(Nota.Coo) << QString::number(Nota.Ccf)
                                                      << QString::number(Nota.Cancelados)
                                                      << QString::number(qMax(Nota.IdVenda, 0));
    GravaArquivoInteiro(CaminhoLocal(Arquivo(Tipo)), linha.join(u';').toLatin1() + "\r\n");
}

std::optional<TNotaCupom> Le(TTipoNota Tipo)
{
    const TEspecie& especie = Especie(Tipo);
    QFile arquivo(CaminhoLocal(Arquivo(Tipo)));
    if (!ExisteNota(arquivo.fileName()))
        return std::nullopt;
    if (!arquivo.open(QIODevice::ReadOnly)) {
        qCWarning(lcDiario).noquote() << Arquivo(Tipo) << "não lido:" << arquivo.errorString();
        return std::nullopt;
    }
    const QStringList partes = QString::fromLatin1(arquivo.readAll()).trimmed().split(u';');
    arquivo.close();
    if (const QString motivo = MotivoIlegivel(especie, partes); !motivo.isEmpty()) {
        qCWarning(lcDiario).noquote() << Arquivo(Tipo) << "ilegível:" << motivo + QStringLiteral(":")
                                      << partes.join(u';').left(200) << "descartado";
        Esquece(Tipo);
        return std::nullopt;
    }
    TNotaCupom n;
    n.Chave = partes.mid(0, especie.PartesDaChave);
    n.Coo = partes[especie.PartesDaChave].toInt();
    n.Ccf = partes[especie.PartesDaChave + 1].toInt();
    n.Cancelados = partes[especie.PartesDaChave + 2].toInt();
    n.IdVenda = partes.size() > especie.PartesDaChave + 3 ? partes[especie.PartesDaChave + 3].toInt() : -1;
    return n;
}

void Esquece(TTipoNota Tipo)
{
    const QString nome = CaminhoLocal(Arquivo(Tipo));
    if (QFile::remove(nome))
        SincronizaPasta(nome);
}

QList<TTipoNota> Pendentes()
{
    QList<TTipoNota> r;
    for (const TEspecie& e : cEspecies)
        if (ExisteNota(CaminhoLocal(QString::fromLatin1(e.Arquivo))))
            r << e.Tipo;
    return r;
}

// ---------------------------------------------------------------------------
// What became of a noted coupon

TDesfecho Desfecho(const TNotaCupom& Nota, bool& Ultimo)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    Ultimo = false;
    const TZIVoECFEstado estado = ecf.Estado();
    const int coo = CooNaoAtras(Nota);
    if ((estado == estVenda || estado == estPagamento) && coo == Nota.Coo) {
        UECF::EcfCancelaCupom();
        return dsCancelado;
    }
    const int ccf = NumeroDoECF(ecf.NumCCF());
    if (ccf < Nota.Ccf)
        return dsNaoAberto;
    if (NumeroDoECF(ecf.NumCFC()) > Nota.Cancelados)
        return dsCancelado;
    // A printer past its fiscal day (requiring the Z) holds its last coupon closed too.
    Ultimo = (estado == estLivre || estado == estRequerZ) && coo == Nota.Coo && ccf == Nota.Ccf;
    // A printer that takes no COO for a cancellation tells it by its last document.
    if (Ultimo) {
        const TZIVoECFTipoDocumento ultimo = ecf.TipoUltimoDocumento();
        if (ultimo != docCF && ultimo != docNenhum)
            return dsCancelado;
    }
    return dsFechado;
}

std::optional<TVendaDaNota> VendaDaNota(const TNotaCupom& Nota, const QString& Status)
{
    const QString serie = PreVendaLote::SerieDaImpressora();
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString colunas =
        QStringLiteral("select c.ID, c.ID_ECF_MOVIMENTO, c.VALOR_VENDA, c.ID_ECF_PRE_VENDA_CABECALHO, (select count(*) "
                       "from ECF_TOTAL_TIPO_PGTO p where p.ID_ECF_VENDA_CABECALHO = c.ID) from ECF_VENDA_CABECALHO c ");
    // A sale that holds items or payments: one the printer numbered.
    const QString numerada = QStringLiteral(
        "(exists (select 1 from ECF_VENDA_DETALHE d where d.ID_ECF_VENDA_CABECALHO = %1.ID) or exists (select 1 from "
        "ECF_TOTAL_TIPO_PGTO p where p.ID_ECF_VENDA_CABECALHO = %1.ID))");
    if (Nota.IdVenda > 0) {
        Executa(q, colunas + QStringLiteral("where c.ID = ? and c.STATUS_VENDA = ?"), {Nota.IdVenda, Status});
    } else if (Nota.IdVenda == 0) {
        // Stopped between the sale's store and the note naming it: the coupon never opened.
        Executa(q,
                colunas + QStringLiteral("where c.COO = ? and c.CCF = ? and c.SERIE_ECF = ? and c.STATUS_VENDA = ? and "
                                         "not ") +
                    numerada.arg(QStringLiteral("c")) + QStringLiteral(" order by c.ID desc"),
                {Nota.Coo, Nota.Ccf, serie, Status});
    } else {
        // A note from before notes named their sale: only the COO's one sale is surely its own.
        Executa(q,
                colunas + QStringLiteral("where c.COO = ? and c.CCF = ? and c.SERIE_ECF = ? and c.STATUS_VENDA = ? and "
                                         "(select count(*) from ECF_VENDA_CABECALHO o where o.COO = c.COO and "
                                         "o.SERIE_ECF = c.SERIE_ECF) = 1"),
                {Nota.Coo, Nota.Ccf, serie, Status});
    }
    if (!q.next())
        return std::nullopt;
    TVendaDaNota r;
    TVendaCabecalhoVO& v = r.Venda;
    v.Id = q.value(0).toInt();
    v.IdMovimento = q.value(1).toInt();
    v.ValorVenda = ConsultaBanco::Moeda(q.value(2));
    v.ValorFinal = v.TotalProdutos = v.ValorVenda;
    v.IdPreVenda = q.value(3).toInt();
    v.StatusVenda = Status;
    v.CupomFoiCancelado = QStringLiteral("N");
    v.COO = Nota.Coo;
    v.CCF = Nota.Ccf;
    r.Paga = q.value(4).toInt() > 0;
    q.finish();
    // The printer gives a COO once: another sale it numbered with this one (the cashier's,
    // sold while the batch could not finish) says the note's coupon was never printed.
    Executa(q,
            QStringLiteral("select count(*) from ECF_VENDA_CABECALHO o where o.ID <> ? and o.COO = ? and o.SERIE_ECF = ? "
                           "and ") +
                numerada.arg(QStringLiteral("o")),
            {v.Id, Nota.Coo, serie});
    const bool deOutra = q.next() && q.value(0).toInt() > 0;
    if (deOutra)
        qCWarning(lcDiario) << "o COO" << Nota.Coo << "da venda" << v.Id << "é de outra venda: o seu cupom não foi impresso";
    r.NaoImpresso = Nota.IdVenda == 0 || deOutra;
    return r;
}

TDesfecho DesfechoDaVenda(const TNotaCupom& Nota, const TVendaDaNota& Venda, bool& Ultimo)
{
    if (!Venda.NaoImpresso)
        return Desfecho(Nota, Ultimo);
    Ultimo = false;
    CooNaoAtras(Nota);
    return dsNaoAberto;
}

// ---------------------------------------------------------------------------
// The start

void AcertaImpressora(TFCaixa& Caixa)
{
    // The documents an earlier run sold are closed in the back office before any
    // registers file of the start is written: the file of a day closed without the back
    // office then lists them sold by their coupons.
    if (ImpressoraDoCaixa("documentos vendidos"))
        DocumentosVendidos::Conclui();
    // Registers a stop kept for later are stored before the printer is held against the
    // database, which a refused printer ends here.
    UECF::CompletaRegistrosZ();
    // What the printer did with the coupons a stop interrupted is settled before its
    // counters are held against the database's; a failure there (logged) leaves the
    // notes for the next start and never skips the check.
    try {
        AcertaCupons();
    } catch (...) {
        qWarning().noquote() << "Cupons interrompidos:" << TAplicacao::MensagemDe(std::current_exception());
    }
    if (UECF::ConfereImpressora()) {
        Caixa.VerificaEstadoImpressora();
        UECF::RetomaReducaoZ();
    }
}

void AcertaVenda(TFCaixa& Caixa)
{
    // The back-office documents an earlier run sold and could not close, then what this
    // till still holds that no sale of it carries.
    DocumentosVendidos::Conclui();
    ConfereReserva::DevolveSobras();
    // A fueling a stop left between its claim and its booking: booked with the sale that
    // holds its item, or given back; a cancelled coupon's fuelings given back.
    try {
        TAbastecimentoController::ConcluiAbastecimentoNaVenda();
    } catch (...) {
        qWarning().noquote() << "Abastecimento interrompido:" << TAplicacao::MensagemDe(std::current_exception());
    }
    try {
        AcertaCupomFechado(Caixa);
    } catch (...) {
        qWarning().noquote() << "Cupom fechado na retomada:" << TAplicacao::MensagemDe(std::current_exception());
    }
    // What an earlier run stored and had not yet told the cashier (stopped between the
    // store and the message).
    MostraAvisos();
}

void AcertaCupomFechado(TFCaixa& Caixa)
{
    if (gEstadoTerminal != 1 || Caixa.CupomFechadoNaRetomada == 0 || Caixa.CupomFechadoNaRetomada != gVendaCabecalho.Id)
        return;
    const int coo = gVendaCabecalho.COO;
    bool paga = false;
    {
        TFEfetuaPagamento pagamento(&Caixa);
        paga = pagamento.GravaCupomFechadoNaPartida();
    }
    if (paga) {
        // Stored paid, the cashier told by the store itself (its kept notice).
        Caixa.CupomFechadoNaRetomada = 0;
        return;
    }
    if (gEstadoTerminal != 1 || Caixa.CupomFechadoNaRetomada != gVendaCabecalho.Id)
        return;
    Caixa.MostraStatus(QStringLiteral("Cupom fechado na impressora: encerre a venda (F7)"));
    Dialogs::Informacao(TFCaixa::MensagemCupomFechadoSemPagamentos(coo));
}

}  // namespace DiarioImpressora
