/*
 * Plays a fiscal printer in software: the driver answers queries from its own fields and the
 * current coupon, and a state file takes the place of the printer's memory. Activation reads that
 * file. Programming a table changes the list in memory and then saves it, and a failed change is
 * undone by reading the file again. Reading the state can also write, because a new day may move
 * it on. The component creates its driver on first use, lends it to the linked TZIVoECF, and keeps
 * both ends of the link and the driver's device in step.
 */
#include "ZIVoECFVirtual.h"
#include "ZIVoECFVirtualInterno.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Exception.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"
#include "EntradaQt.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using ZIVoECFDocumento::Arredonda2;
using namespace ZIVoECFVirtualInterno;

// ---------------------------------------------------------------------------
// The driver

TZIVoECFVirtualClass::TZIVoECFVirtualClass(TZIVoECFVirtual* AECFVirtual)
    : TZIVoECFClass(AECFVirtual), fpECFVirtual(AECFVirtual)
{
    fpModeloStr = QStringLiteral("ECFVirtual");
    fpIdentificaConsumidorRodape = true;
    fpNumMaxLinhasRodape = 0;
    SetArredondaItemMFD(true);
    fpDiaMovimento = Agora();
    // The coupon exists from construction on, since ChaveCupom, Subtotal, TotalPago and NumUltItem
    // use it without a null test, even before activation.
    fpCupom = std::make_unique<TZIVoECFVirtualClassCupom>(this);
}

// Defined here, where the coupon's type is complete, as a unique_ptr needs to delete it.
TZIVoECFVirtualClass::~TZIVoECFVirtualClass() = default;

QString TZIVoECFVirtualClass::ChaveCupom() const { return fpCupom->ChaveDFe(); }
void TZIVoECFVirtualClass::SetChaveCupom(const QString& Valor) { fpCupom->SetChaveDFe(Valor); }

QString TZIVoECFVirtualClass::NomeArqINIPadrao() const
{
    // The printer number is part of the name, so number 7 gives "zivoecf007.ini" in the program's
    // folder. Changing the number therefore changes which default file is meant.
    return PastaPrograma() + QStringLiteral("zivoecf") + ZerosEsquerdaMinimo(fpNumECF, 3) + QStringLiteral(".ini");
}

void TZIVoECFVirtualClass::SetNumSerie(const QString& Valor)
{
    if (Valor != fpNumSerie)
        fpNumSerie = Valor;
}

// Out of range values are pulled in without an error: 0 becomes 1 and 1500 becomes 999. This keeps
// the number within the three digits used by the file name and by NumECF.
void TZIVoECFVirtualClass::SetNumECF(int Valor) { fpNumECF = std::clamp(Valor, 1, 999); }
void TZIVoECFVirtualClass::SetNumCRO(int Valor) { fpNumCRO = std::clamp(Valor, 1, 999); }

double TZIVoECFVirtualClass::RoundECF(double AValue) const
{
    // With rounding on, as the constructor sets it, 2.349 gives 2.35; with it off the value is cut
    // to 2.34.
    return ArredondaItemMFD() ? ArredondaDecimais(AValue, 2, raABNT) : TruncaDecimais(AValue, 2);
}

void TZIVoECFVirtualClass::Loga(const QString& Texto) { GravaLog(CodificaPagina(Texto, cpSistema)); }

void TZIVoECFVirtualClass::LogaComando(const QString& Operacao)
{
    // A label set by the component wins, because it also carries the arguments. It is already
    // bytes, so it goes to the log without the conversion done by Loga. A call with no label is
    // logged under the bare operation name.
    const QByteArray comando = ComandoLOG();
    if (comando.isEmpty())
        Loga(Operacao);
    else
        GravaLog(comando);
}

void TZIVoECFVirtualClass::AlteraEstado(const std::function<void()>& Alteracao)
{
    // Alteracao changes the memory and saves as its last step, so any exception means the file may
    // not hold the change.
    try {
        Alteracao();
    } catch (...) {
        // Reading the file back drops the half-made change. If this read fails too, its exception
        // is the one the caller sees, as the rethrow below is not reached.
        LeArqINI();
        throw;
    }
}

void TZIVoECFVirtualClass::MarcaConsumidorEnviado() { Consumidor()->SetEnviado(true); }


// ---- base operations

void TZIVoECFVirtualClass::Ativar()
{
    // Under a TZIVoECFVirtual owner the base activation is skipped and only the active flag is
    // set. Without such an owner the base class activates as for any other driver.
    if (!fpECFVirtual)
        TZIVoECFClass::Ativar();
    else
        fpAtivo = true;  // no port: the state file stands for the printer
    // The driver is already active at this point, so a failure in either step must deactivate it
    // again; otherwise it would go on working, and could save, with a state only partly read.
    try {
        LeArqINI();
        PreparaTabelas();
    } catch (...) {
        Desativar();
        throw;
    }
}

// The table loads read the whole state again; the totals readers load their table.
#define LOGA_E_CHAMA(Operacao, Chamada)                 \
    void TZIVoECFVirtualClass::Operacao()               \
    {                                                   \
        Loga(QStringLiteral(#Operacao));                \
        Chamada();                                      \
    }
// The readers of totals go through the load of their table, so LerTotaisAliquota logs its own
// name, then CarregaAliquotas, and then reads the file.
LOGA_E_CHAMA(CarregaAliquotas, LeArqINI)
LOGA_E_CHAMA(CarregaFormasPagamento, LeArqINI)
LOGA_E_CHAMA(CarregaRelatoriosGerenciais, LeArqINI)
LOGA_E_CHAMA(CarregaComprovantesNaoFiscais, LeArqINI)
LOGA_E_CHAMA(LerTotaisAliquota, CarregaAliquotas)
LOGA_E_CHAMA(LerTotaisFormaPagamento, CarregaFormasPagamento)
LOGA_E_CHAMA(LerTotaisRelatoriosGerenciais, CarregaRelatoriosGerenciais)
LOGA_E_CHAMA(LerTotaisComprovanteNaoFiscal, CarregaComprovantesNaoFiscais)
#undef LOGA_E_CHAMA

TZIVoECFAliquota* TZIVoECFVirtualClass::AchaICMSAliquota(QString& AliquotaICMS)
{
    LogaComando(QStringLiteral("AchaICMSAliquota"));
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

// The position asked for is ignored: a new rate always goes to the end of the list, so the rows
// before it keep their positions.
void TZIVoECFVirtualClass::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    LogaComando(QStringLiteral("ProgramaAliquota"));
    const QChar tipo = Tipo.toUpper();
    TZIVoECFAliquotas* aliquotas = Aliquotas();
    // Both sides are rounded to two decimals, so 18 and 18.004 with the same type count as one
    // rate, while the same number with another type is a new one. A duplicate returns quietly and
    // writes nothing.
    const double procurada = ArredondaDecimais(Aliquota, 2, raMeioAcima);
    for (const TZIVoECFAliquota* a : *aliquotas)
        if (ArredondaDecimais(a->Aliquota(), 2, raMeioAcima) == procurada && a->Tipo() == tipo)
            return;
    AlteraEstado([&] {
        auto nova = std::make_unique<TZIVoECFAliquota>();
        // Counted before the row is added: with six rows in the list the new index is "07".
        nova->SetIndice(ZerosEsquerdaMinimo(aliquotas->Count() + 1, 2));
        nova->SetAliquota(Aliquota);
        nova->SetTipo(tipo);
        // Until this point the unique_ptr frees the row if a setter throws; release hands it over
        // to the list.
        aliquotas->Add(nova.release());
        GravaArqINI();
    });
}

namespace {
// A description to program, in the printer's code page: trimmed and cut to 20 characters
// (what the caller gets back).
QString DescricaoProgramada(TZIVoECFClass& Driver, QByteArray& Descricao)
{
    // Decoding comes first so that the limit counts characters and not bytes, and trimming comes
    // before the cut so that leading blanks do not use up the 20 places.
    const QString d = Trim(Driver.DecodificarPaginaDeCodigoECF(Descricao)).left(20);
    // The caller's buffer is rewritten even when the description turns out to exist already,
    // because the programming methods call this before they look for duplicates.
    Descricao = Driver.CodificarPaginaDeCodigoECF(d);
    return d;
}

template <class TLista>
bool DescricaoExiste(const TLista* Lista, const QString& Descricao)
{
    // Case is ignored but accents count: "DINHEIRO" matches "Dinheiro", while "Cartao" does not
    // match "Cartão".
    for (const auto* registro : *Lista)
        if (Trim(registro->Descricao()).compare(Descricao, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}  // namespace

void TZIVoECFVirtualClass::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado,
                                                  const QString& Posicao)
{
    Q_UNUSED(Posicao);
    const QString descricao = DescricaoProgramada(*this, Descricao);
    TZIVoECFFormasPagamento* formas = FormasPagamento();
    if (DescricaoExiste(formas, descricao))
        return;
    AlteraEstado([&] {
        TZIVoECFFormaPagamento* f = formas->New();
        // New has already put the row in the list, which is why no Add follows and one is taken
        // off the count. The first payment method gets "00", whereas rates, reports and receipts
        // number from "01".
        f->SetIndice(ZerosEsquerdaMinimo(formas->Count() - 1, 2));
        f->SetDescricao(descricao);
        f->SetPermiteVinculado(PermiteVinculado);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    const QString descricao = DescricaoProgramada(*this, Descricao);
    TZIVoECFRelatoriosGerenciais* relatorios = RelatoriosGerenciais();
    if (DescricaoExiste(relatorios, descricao))
        return;
    AlteraEstado([&] {
        auto* r = new TZIVoECFRelatorioGerencial;
        // The row is not in the list yet, so the count is one short of its number: two reports
        // present give "03".
        r->SetIndice(ZerosEsquerdaMinimo(relatorios->Count() + 1, 2));
        r->SetDescricao(descricao);
        relatorios->Add(r);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo,
                                                        const QString& Posicao)
{
    Q_UNUSED(Posicao);
    TZIVoECFComprovantesNaoFiscais* cnfs = ComprovantesNaoFiscais();
    const QString descricao = DescricaoProgramada(*this, Descricao);
    QString tipo = Tipo.toUpper();
    // An empty type is taken as "V". Only "V", in either case, makes a receipt that allows a
    // linked one; any other text programs it without that permission.
    if (tipo.isEmpty())
        tipo = QStringLiteral("V");
    if (DescricaoExiste(cnfs, descricao))
        return;
    AlteraEstado([&] {
        auto* c = new TZIVoECFComprovanteNaoFiscal;
        c->SetIndice(ZerosEsquerdaMinimo(cnfs->Count() + 1, 2));
        c->SetDescricao(descricao);
        c->SetPermiteVinculado(tipo == QLatin1String("V"));
        cnfs->Add(c);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::IdentificaOperador(const QString& Nome) { SetOperador(Nome); }

void TZIVoECFVirtualClass::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    // Each call replaces the earlier identification. The separator appears only between two
    // non-empty parts: "App 1.0" with "abc" gives "App 1.0|abc", and an empty name leaves "abc"
    // alone.
    fpPAF = NomeVersao;
    if (!MD5.isEmpty()) {
        if (!fpPAF.isEmpty())
            fpPAF += u'|';
        fpPAF += MD5;
    }
}

// Tags stay in the text as they are, with no printer commands put in their place.
QByteArray TZIVoECFVirtualClass::TraduzirTag(const QByteArray& ATag) { return ATag; }

QByteArray TZIVoECFVirtualClass::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo)
{
    // The closing tag is made from the opening one by dropping its "<": "<ad>" around "x" gives
    // "<ad>x</ad>".
    return ATag + Conteudo + TraduzirTag("</" + ATag.mid(1));
}

void TZIVoECFVirtualClass::MudaHorarioVerao()
{
    // The flag has to change before the save, which writes the current fields. If the save fails
    // it is flipped back, so memory and file still agree.
    fpHorarioVerao = !fpHorarioVerao;
    try {
        GravaArqINI();
    } catch (...) {
        fpHorarioVerao = !fpHorarioVerao;
        throw;
    }
}

void TZIVoECFVirtualClass::MudaHorarioVerao(bool EHorarioVerao)
{
    LogaComando(QStringLiteral("MudaHorarioVerao"));
    // Asking for the setting already in force is logged but writes nothing.
    if (EHorarioVerao != fpHorarioVerao)
        MudaHorarioVerao();
}

// ---- read accessors

QString TZIVoECFVirtualClass::LeTexto(const char* Rotulo, const QString& Valor)
{
    Loga(QLatin1String(Rotulo) + Valor);
    return Valor;
}

double TZIVoECFVirtualClass::LeValor(const char* Rotulo, double Valor)
{
    // The caller and the log get the same rounded value, and the stored total keeps its full
    // precision. A tie goes to the even cent: 10.125 is read as 10.12.
    const double v = ArredondaDecimais(Valor, 2, raMeioPar);
    Loga(QLatin1String(Rotulo) + FloatToStr(v));
    return v;
}

TZIVoECFAliquota* TZIVoECFVirtualClass::AliquotaNaPosicao(int Posicao) const
{
    // Null stands for a table not there or too short, which the totals below report as zero.
    // Posicao must not be negative, as only the upper end is tested.
    return fpAliquotas && Posicao < fpAliquotas->Count() ? fpAliquotas->Objects(Posicao) : nullptr;
}

namespace {
QString Data(const QDateTime& Valor) { return FormatDateTime(QStringLiteral("c"), Valor); }
// Counters are padded to six digits, so 42 reads "000042".
QString Contador(qint64 Valor) { return ZerosEsquerdaMinimo(Valor, 6); }
}  // namespace

QDateTime TZIVoECFVirtualClass::DataHora()
{
    // The clock is read once, so the time logged is exactly the time returned.
    const QDateTime agora = Agora();
    Loga(QStringLiteral("GetDataHora: ") + Data(agora));
    return agora;
}

QString TZIVoECFVirtualClass::NumCupom() { return LeTexto("GetNumCupom: ", Contador(fpNumCupom)); }
QString TZIVoECFVirtualClass::NumECF() { return LeTexto("GetNumECF: ", ZerosEsquerdaMinimo(fpNumECF, 3)); }
QString TZIVoECFVirtualClass::NumSerie() { return LeTexto("GetNumSerie: ", fpNumSerie); }
QString TZIVoECFVirtualClass::NumVersao() { return LeTexto("GetNumVersao: ", QStringLiteral("0.9.0a")); }
// Subtotal and TotalPago are asked of the coupon on each call; the driver holds no copy of them
// that would need updating.
double TZIVoECFVirtualClass::Subtotal() { return LeValor("GetSubTotal: ", fpCupom->SubTotal().ToDouble()); }
double TZIVoECFVirtualClass::TotalPago() { return LeValor("GetTotalPago: ", fpCupom->TotalPago().ToDouble()); }

QString TZIVoECFVirtualClass::NumReducoesZRestantes()
{
    // A constant: the same number is reported however many Z reductions have been done.
    return LeTexto("GetNumReducoesZRestantes: ", QStringLiteral("9999"));
}

QString TZIVoECFVirtualClass::CNPJ() { return LeTexto("GetCNPJ: ", fpCNPJ); }
QString TZIVoECFVirtualClass::IE() { return LeTexto("GetIE: ", fpIE); }
QString TZIVoECFVirtualClass::IM() { return LeTexto("GetIM: ", fpIM); }
QString TZIVoECFVirtualClass::UsuarioAtual() { return LeTexto("GetUsuarioAtual: ", QStringLiteral("0001")); }

QDateTime TZIVoECFVirtualClass::DataHoraSB()
{
    const QDateTime sb(QDate(2013, 12, 30), QTime(11, 12, 0));
    Loga(QStringLiteral("GetDataHoraSB: ") + Data(sb));
    return sb;
}

QString TZIVoECFVirtualClass::SubModeloECF() { return LeTexto("GetSubModeloECF: ", QStringLiteral("Virtual")); }
QString TZIVoECFVirtualClass::PAF() { return LeTexto("GetPAF: ", fpPAF); }

QDateTime TZIVoECFVirtualClass::DataMovimento()
{
    Loga(QStringLiteral("GetDataMovimento: ") + Data(fpDiaMovimento));
    return fpDiaMovimento;
}

double TZIVoECFVirtualClass::GrandeTotal() { return LeValor("GetGrandeTotal: ", fpGrandeTotal); }
double TZIVoECFVirtualClass::VendaBruta() { return LeValor("GetVendaBruta: ", fpVendaBruta); }
QString TZIVoECFVirtualClass::NumCRO() { return LeTexto("GetNumCRO: ", ZerosEsquerdaMinimo(fpNumCRO, 3)); }
QString TZIVoECFVirtualClass::NumCCF() { return LeTexto("GetNumCCF: ", Contador(fpNumCCF)); }
QString TZIVoECFVirtualClass::NumGNF() { return LeTexto("GetNumGNF: ", Contador(fpNumGNF)); }
QString TZIVoECFVirtualClass::NumGRG() { return LeTexto("GetNumGRG: ", Contador(fpNumGRG)); }
QString TZIVoECFVirtualClass::NumCDC() { return LeTexto("GetNumCDC: ", Contador(fpNumCDC)); }

QString TZIVoECFVirtualClass::NumCFC()
{
    // Adds the two separate cancellation counters, 12 and 3 giving "000015". The first is widened
    // to 64 bits so that the sum cannot overflow an int.
    return LeTexto("GetNumCFC: ", Contador(qint64(fpCuponsCancelados) + fpCuponsCanceladosEmAberto));
}

QString TZIVoECFVirtualClass::NumGNFC() { return LeTexto("GetNumGNFC: ", Contador(fpCNFCancelados)); }
QString TZIVoECFVirtualClass::NumCRZ() { return LeTexto("GetNumCRZ: ", Contador(fpReducoesZ)); }
QString TZIVoECFVirtualClass::NumCOOInicial() { return LeTexto("GetNumCOOInicial: ", Contador(fpCOOInicial)); }

int TZIVoECFVirtualClass::NumUltItem()
{
    // The last item's number is simply the count of rows in the coupon, so it is 0 when there are
    // none.
    const int n = fpCupom->Itens()->Count();
    Loga(QStringLiteral("GetNumUltimoItem: ") + QString::number(n));
    return n;
}

double TZIVoECFVirtualClass::TotalAcrescimos() { return LeValor("GetTotalAcrescimos: ", fpTotalAcrescimos); }
double TZIVoECFVirtualClass::TotalDescontos() { return LeValor("GetTotalDescontos: ", fpTotalDescontos); }

double TZIVoECFVirtualClass::TotalAcrescimosISSQN()
{
    return LeValor("GetTotalAcrescimosISSQN: ", fpTotalAcrescimosISSQN);
}

double TZIVoECFVirtualClass::TotalDescontosISSQN() { return LeValor("GetTotalDescontosISSQN: ", fpTotalDescontosISSQN); }

double TZIVoECFVirtualClass::TotalCancelamentos()
{
    // Unlike NumCFC, which adds both counters, this leaves out the coupons cancelled while open;
    // their value is read through TotalCancelamentosEmAberto.
    return LeValor("GetTotalCancelamentos: ", fpCuponsCanceladosTotal);
}

double TZIVoECFVirtualClass::TotalCancelamentosISSQN()
{
    return LeValor("GetTotalCancelamentosISSQN: ", fpCuponsCanceladosTotalISSQN);
}

double TZIVoECFVirtualClass::TotalCancelamentosEmAberto()
{
    return LeValor("GetTotalCancelamentosEmAberto: ", fpCuponsCanceladosEmAbertoTotal);
}

double TZIVoECFVirtualClass::TotalCancelamentosEmAbertoISSQN()
{
    return LeValor("GetTotalCancelamentosEmAbertoISSQN: ", fpCuponsCanceladosEmAbertoTotalISSQN);
}

double TZIVoECFVirtualClass::TotalCancelamentosOPNF()
{
    return LeValor("GetTotalCancelamentosOPNF: ", fpCNFCanceladosTotal);
}

#define TOTAL_DA_POSICAO(Nome, Posicao)                                   \
    double TZIVoECFVirtualClass::Nome()                                   \
    {                                                                     \
        const TZIVoECFAliquota* a = AliquotaNaPosicao(Posicao);           \
        return LeValor("Get" #Nome ": ", a ? a->Total() : 0);             \
    }
// These totals are taken by position, not by looking up an index or a type. The first six rows of
// the rate table must stay in this order: a row inserted before them would make each method return
// its neighbour's total.
TOTAL_DA_POSICAO(TotalSubstituicaoTributaria, 0)
TOTAL_DA_POSICAO(TotalIsencao, 1)
TOTAL_DA_POSICAO(TotalNaoTributado, 2)
TOTAL_DA_POSICAO(TotalSubstituicaoTributariaISSQN, 3)
TOTAL_DA_POSICAO(TotalIsencaoISSQN, 4)
TOTAL_DA_POSICAO(TotalNaoTributadoISSQN, 5)
#undef TOTAL_DA_POSICAO

TZIVoECFEstado TZIVoECFVirtualClass::Estado()
{
    // Inactive, the state was not read: turning it into estLivre and saving would write
    // counters and tables never loaded over the file.
    if (fpAtivo) {
        // Kept so that the file is written only when this call really changes the state, and not
        // on each query.
        const TZIVoECFEstado anterior = fpEstado;
        // The comparison relies on the order of the enumeration: everything above estDesconhecido
        // is a known state. With a movement day of the 10th, a read on the 11th turns estLivre
        // into estRequerZ and estBloqueada into estRequerX. Other states, such as an open sale,
        // carry on past midnight.
        if (fpEstado > estDesconhecido && Hoje() > fpDiaMovimento.date()) {
            if (fpEstado == estLivre)
                fpEstado = estRequerZ;
            else if (fpEstado == estBloqueada)
                fpEstado = estRequerX;
        }
        // Comes after the day test, so a state that was unknown is reported as free in this call
        // even if the movement day is an old one.
        if (fpEstado == estNaoInicializada || fpEstado == estDesconhecido)
            fpEstado = estLivre;
        // Decided before AoLerEstado runs, so only a change made above leads to the save here.
        const bool mudou = fpEstado != anterior;
        AoLerEstado();
        if (mudou)
            GravaArqINI();
    }
    Loga(QStringLiteral("GetEstado ") + NomeEnum(fpEstado));
    return fpEstado;
}

bool TZIVoECFVirtualClass::HorarioVerao()
{
    Loga(QStringLiteral("GetHorarioVerao: ") + BoolToStr(fpHorarioVerao));
    return fpHorarioVerao;
}

bool TZIVoECFVirtualClass::Arredonda()
{
    const bool arredonda = ArredondaItemMFD();
    Loga(QStringLiteral("GetArredonda: ") + BoolToStr(arredonda));
    return arredonda;
}


// ---------------------------------------------------------------------------
// The component

TZIVoECFVirtual::TZIVoECFVirtual(QObject* AOwner) : QObject(AOwner) {}

TZIVoECFVirtual::~TZIVoECFVirtual()
{
    // The driver is owned by this object and dies with it. If the linked component is using it, it
    // must first be deactivated and moved to no model, or it would keep a pointer to a freed
    // driver.
    if (fpECF && fpECFVirtualClass && fpECF->ECF() == fpECFVirtualClass.get()) {
        // Each step has its own try block: an exception must not leave the destructor, and a
        // failure in one step must not skip the next.
        try {
            fpECF->Desativar();
        } catch (...) {
        }
        try {
            fpECF->SetModelo(ecfNenhum);
        } catch (...) {
        }
    }
    try {
        // Comes last because SetECF refuses to undo the link of a component that is still active.
        SetECF(nullptr);
    } catch (...) {
    }
}

TZIVoECFVirtualClass* TZIVoECFVirtual::CriaECFVirtualClass() { return new TZIVoECFVirtualClass(this); }

TZIVoECFVirtualClass* TZIVoECFVirtual::ECFVirtualClass() const
{
    // Created on first request, not in the constructor, and kept from then on. Callers get a
    // pointer they must not free.
    if (!fpECFVirtualClass)
        fpECFVirtualClass.reset(const_cast<TZIVoECFVirtual*>(this)->CriaECFVirtualClass());
    return fpECFVirtualClass.get();
}

void TZIVoECFVirtual::AtribuiECF(TZIVoECF* Valor) { SetECF(Valor); }

void TZIVoECFVirtual::AtribuiDevice(TZIVoDevice* Device) { ECFVirtualClass()->SetDevice(Device); }

QString TZIVoECFVirtual::NomeArqINI() const
{
    const TZIVoECFVirtualClass* driver = ECFVirtualClass();
    // A name set on the driver wins; otherwise the default built from the printer number is
    // returned. Asking for the name creates the driver if there is none yet.
    return driver->NomeArqINI().isEmpty() ? driver->NomeArqINIPadrao() : driver->NomeArqINI();
}

void TZIVoECFVirtual::SetECF(QObject* Valor)
{
    // Also ends the recursion, since the linked component calls back here through AtribuiECF while
    // the link is being made.
    if (Valor == fpECF)
        return;
    // The cast gives null for any other type, which is refused before anything changes. A null
    // Valor passes and means undoing the link.
    auto* novo = qobject_cast<TZIVoECF*>(Valor);
    if (Valor && !novo)
        throw Exception(QStringLiteral("ZIVoVirtual.ECF deve ser do tipo TZIVoECF"));
    // The old component is remembered because fpECF is overwritten before it is told. In the test
    // below, a new component that already points to this object may be active, as its own link
    // does not have to change.
    TZIVoECF* antigo = fpECF;
    // Both components must accept the change before anything moves.
    if ((antigo && antigo->ECFVirtual() == this && antigo->Ativo()) ||
        (novo && novo->ECFVirtual() != this && novo->Ativo()))
        throw EZIVoECFErro(QStringLiteral("Não é possível mudar ZIVoECF.ECFVirtual com o componente ativo"));

    // Without this, the later destruction of the old component would clear the link to the new
    // one.
    QObject::disconnect(fpConexaoECF);
    fpECF = novo;  // stored first: the calls below come back here
    if (antigo && antigo->ECFVirtual() == this)
        antigo->SetECFVirtual(nullptr);
    // A driver is created here only when there is a component to serve; undoing a link just clears
    // the device of a driver that already exists.
    if (novo || fpECFVirtualClass)
        ECFVirtualClass()->SetDevice(novo ? novo->Device() : nullptr);
    if (!novo)
        return;
    // QObject sends destroyed from its own destructor, when the TZIVoECF part is already gone, so
    // the handler only clears pointers and calls nothing on the component. The device came from
    // that component and is dropped with it.
    fpConexaoECF = Liga(novo, &QObject::destroyed, this, [this] {
        fpECF = nullptr;
        if (fpECFVirtualClass)
            fpECFVirtualClass->SetDevice(nullptr);
    });
    // Completes the link from the other side. A call back into SetECF now finds fpECF equal to
    // novo and returns at once.
    novo->SetECFVirtual(this);
}
