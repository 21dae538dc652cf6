#include "ZIVoECFVirtual.h"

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

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using ZIVoECFDocumento::Arredonda2;

namespace {
// The fields of a record's text: the text cut at each "|", a "|" at the end closing the
// last field rather than starting an empty one.
QStringList Campos(const QString& Texto)
{
    QStringList c = Texto.split(u'|');
    if (Texto.endsWith(u'|'))
        c.removeLast();
    return c;
}

QString Campo(const QString& Valor) { return Valor + u'|'; }
QString Campo(int Valor) { return QString::number(Valor) + u'|'; }
QString Campo(double Valor) { return FloatToStr(Valor) + u'|'; }

// The key of the record at Posicao (from 0): at least Digitos digits, more when needed.
QString Chave(int Posicao, int Digitos) { return ZerosEsquerdaMinimo(Posicao, Digitos); }

// What ReadString gives for a missing key, so that a list ends at its first gap.
const QString Fim = QStringLiteral("*FIM*");

// Reads the records of Secao, keys of Digitos digits from "0...0", up to the first missing
// key; each line goes to Novo.
template <class TNovo>
void LeRegistros(const TIniFile& Ini, const QString& Secao, int Digitos, TNovo Novo)
{
    for (int i = 0;; ++i) {
        const QString linha = Ini.ReadString(Secao, Chave(i, Digitos), Fim);
        if (linha == Fim)
            return;
        Novo(linha);
    }
}

// Writes the AsString lines of Lista to Secao, keys of Digitos digits; nothing for none.
template <class TLista>
void GravaRegistros(TIniFile& Ini, const QString& Secao, int Digitos, const TLista* Lista)
{
    if (!Lista)
        return;
    int i = 0;
    for (const auto* registro : *Lista)
        Ini.WriteString(Secao, Chave(i++, Digitos), registro->AsString());
}

QString MsgItem(int NumItem, const char* Final)
{
    return QStringLiteral("Item (") + ZerosEsquerdaMinimo(NumItem, 3) + QString::fromUtf8(Final);
}

// A share of the subtotal cut to 2 decimals towards zero; the value is first rounded to
// 11 decimals (9 of the scaled value), so that a binary error does not lose a cent.
double TruncaRateio(double Valor) { return TruncaDecimais(ArredondaDecimais(Valor, 11, raMeioAcima), 2); }

const QString Variaveis = QStringLiteral("Variaveis");
}  // namespace

// ---------------------------------------------------------------------------
// Records

double TZIVoECFVirtualClassItemCupom::TotalBruto() const { return fpCupom->RoundECF(Qtd * ValorUnit); }

double TZIVoECFVirtualClassItemCupom::TotalLiquido() const
{
    const double bruto = TotalBruto();
    return DescAcres == 0 ? bruto : fpCupom->RoundECF(bruto + DescAcres);
}

QString TZIVoECFVirtualClassItemCupom::AsString() const
{
    return Campo(Sequencia) + Campo(Codigo) + Campo(Descricao) + Campo(Qtd) + Campo(ValorUnit) + Campo(DescAcres) +
           Campo(Unidade) + Campo(CodDepartamento) + Campo(AliqPos);
}

void TZIVoECFVirtualClassItemCupom::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    if (c.size() < 9)
        return;
    Sequencia = StrToInt(c[0]);
    Codigo = c[1];
    Descricao = c[2];
    Qtd = StrToFloat(c[3]);
    ValorUnit = StrToFloat(c[4]);
    DescAcres = StrToFloat(c[5]);
    Unidade = c[6];
    CodDepartamento = StrToInt(c[7]);
    AliqPos = StrToInt(c[8]);
}

QString TZIVoECFVirtualClassPagamentoCupom::AsString() const
{
    return Campo(PosFPG) + Campo(ValorPago) + Campo(Observacao);
}

void TZIVoECFVirtualClassPagamentoCupom::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    if (c.size() < 3)
        return;
    PosFPG = StrToInt(c[0]);
    ValorPago = StrToFloat(c[1]);
    Observacao = c[2];
}

QString TZIVoECFVirtualClassCNFCupom::AsString() const
{
    return Campo(Sequencia) + Campo(PosCNF) + Campo(Valor) + Campo(Observacao);
}

void TZIVoECFVirtualClassCNFCupom::SetAsString(const QString& Texto)
{
    const QStringList c = Campos(Texto);
    if (c.size() < 4)
        return;
    Sequencia = StrToInt(c[0]);
    PosCNF = StrToInt(c[1]);
    Valor = StrToFloat(c[2]);
    Observacao = c[3];
}

QString TZIVoECFVirtualClassAliquotaCupom::AsString() const
{
    return Campo(AliqPos) + Campo(AliqValor) + Campo(Total) + Campo(Rateio) + Campo(QString(Tipo));
}

void TZIVoECFVirtualClassAliquotaCupom::SetAsString(const QString& Valor)
{
    const QStringList c = Campos(Valor);
    if (c.size() < 4)
        return;
    AliqPos = StrToInt(c[0]);
    AliqValor = StrToFloat(c[1]);
    Total = StrToFloat(c[2]);
    Rateio = StrToFloat(c[3]);
    const QChar t = c.size() > 4 && !c[4].isEmpty() ? c[4].at(0) : QChar();
    Tipo = t == u'S' ? u'S' : u'T';
}

TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClassItensCupom::New(TZIVoECFVirtualClassCupom* ACupom)
{
    auto* item = new TZIVoECFVirtualClassItemCupom(ACupom);
    item->Sequencia = Count() + 1;
    Add(item);
    return item;
}

TZIVoECFVirtualClassPagamentoCupom* TZIVoECFVirtualClassPagamentosCupom::New()
{
    auto* pagamento = new TZIVoECFVirtualClassPagamentoCupom;
    Add(pagamento);
    return pagamento;
}

TZIVoECFVirtualClassCNFCupom* TZIVoECFVirtualClassCNFsCupom::New()
{
    auto* cnf = new TZIVoECFVirtualClassCNFCupom;
    cnf->Sequencia = Count() + 1;
    Add(cnf);
    return cnf;
}

TZIVoECFVirtualClassAliquotaCupom* TZIVoECFVirtualClassAliquotasCupom::New()
{
    auto* aliquota = new TZIVoECFVirtualClassAliquotaCupom;
    Add(aliquota);
    return aliquota;
}

TZIVoECFVirtualClassAliquotaCupom* TZIVoECFVirtualClassAliquotasCupom::Find(int APos) const
{
    for (TZIVoECFVirtualClassAliquotaCupom* a : *this)
        if (a->AliqPos == APos)
            return a;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The receipt

TZIVoECFVirtualClassCupom::TZIVoECFVirtualClassCupom(TZIVoECFVirtualClass* AECFVirtualClasse)
    : fpECFVirtualClasse(AECFVirtualClasse),
      fpAliquotas(std::make_unique<TZIVoECFVirtualClassAliquotasCupom>()),
      fpItens(std::make_unique<TZIVoECFVirtualClassItensCupom>()),
      fpPagamentos(std::make_unique<TZIVoECFVirtualClassPagamentosCupom>()),
      fpCNF(std::make_unique<TZIVoECFVirtualClassCNFsCupom>())
{
    Clear();
}

TZIVoECFVirtualClassCupom::~TZIVoECFVirtualClassCupom() = default;

double TZIVoECFVirtualClassCupom::RoundECF(double Valor) const
{
    return fpECFVirtualClasse ? fpECFVirtualClasse->RoundECF(Valor) : ArredondaDecimais(Valor, 2, raABNT);
}

void TZIVoECFVirtualClassCupom::Clear()
{
    fpAliquotas->Clear();
    fpItens->Clear();
    fpPagamentos->Clear();
    fpCNF->Clear();
    fpTotalPago = Currency();
    fpSubtotalICMS = Currency();
    fpSubtotalISSQN = Currency();
    fpDescAcresSubtotalICMS = Currency();
    fpDescAcresSubtotalISSQN = Currency();
    fpChaveDFe.clear();
}

void TZIVoECFVirtualClassCupom::SomaSubtotal(QChar Tipo, Currency Valor)
{
    if (Tipo == u'S')
        fpSubtotalISSQN += Valor;
    else
        fpSubtotalICMS += Valor;
}

TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClassCupom::ItemValido(int NumItem) const
{
    if (NumItem < 1 || NumItem > fpItens->Count())
        throw EZIVoECFErro(MsgItem(NumItem, ") fora da Faixa."));
    return fpItens->Objects(NumItem - 1);
}

TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClassCupom::VendeItem(const QString& ACodigo, const QString& ADescricao,
                                                                    double AQtd, double AValorUnitario,
                                                                    double ADescAcres, const TZIVoECFAliquota& AAliq,
                                                                    const QString& AUnidade, int ACodDepartamento)
{
    if (fpCNF->Count() > 0)
        throw EZIVoECFErro(QStringLiteral("Cupom Não Fiscal já iniciado"));
    if (fpItens->Count() >= 999)
        throw EZIVoECFErro(QStringLiteral("Máximo de Itens já atingido (999)"));
    TZIVoECFVirtualClassItemCupom* item = fpItens->New(this);
    item->Codigo = ACodigo;
    item->Descricao = ADescricao;
    item->Qtd = AQtd;
    item->ValorUnit = AValorUnitario;
    item->DescAcres = ADescAcres;
    item->Unidade = AUnidade;
    item->CodDepartamento = ACodDepartamento;
    item->AliqPos = AAliq.Sequencia() - 1;

    const double liquido = item->TotalLiquido();
    SomaSubtotal(AAliq.Tipo(), Currency::FromDouble(liquido));
    TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos);
    if (!total) {
        total = fpAliquotas->New();
        total->AliqPos = item->AliqPos;
        total->AliqValor = AAliq.Aliquota();
        total->Tipo = AAliq.Tipo();
    }
    total->Total += liquido;
    return item;
}

void TZIVoECFVirtualClassCupom::DescAcresItem(int NumItem, double ADescAcres)
{
    TZIVoECFVirtualClassItemCupom* item = ItemValido(NumItem);
    if (item->DescAcres != 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") já recebeu Desconto ou Acrescimo."));
    item->DescAcres = RoundECF(ADescAcres);
    if (TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos)) {
        SomaSubtotal(total->Tipo, Currency::FromDouble(item->DescAcres));
        total->Total += item->DescAcres;
    }
}

void TZIVoECFVirtualClassCupom::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    Q_UNUSED(TipoAcrescimoDesconto);
    TZIVoECFVirtualClassItemCupom* item = ItemValido(NumItem);
    if (item->DescAcres == 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") não possui Desconto ou Acrescimo."));
    if (TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos)) {
        SomaSubtotal(total->Tipo, -Currency::FromDouble(item->DescAcres));
        total->Total -= item->DescAcres;
    }
}

void TZIVoECFVirtualClassCupom::CancelaItem(int NumItem)
{
    TZIVoECFVirtualClassItemCupom* item = ItemValido(NumItem);
    const double liquido = item->TotalLiquido();
    item->Qtd = 0;
    item->DescAcres = 0;

    TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos);
    QChar tipo = u'T';
    if (total)
        tipo = total->Tipo;
    else if (fpECFVirtualClasse) {
        // The rate total went when its items netted to 0: the kind is the printer rate's.
        const TZIVoECFAliquotas* aliquotas = fpECFVirtualClasse->Aliquotas();
        if (aliquotas && item->AliqPos >= 0 && item->AliqPos < aliquotas->Count())
            tipo = aliquotas->Objects(item->AliqPos)->Tipo();
    }
    SomaSubtotal(tipo, -Currency::FromDouble(liquido));
    if (total) {
        total->Total -= liquido;
        if (total->Total <= 0)
            fpAliquotas->Delete(fpAliquotas->IndexOf(total));
    }
}

TZIVoECFVirtualClassPagamentoCupom* TZIVoECFVirtualClassCupom::EfetuaPagamento(Currency AValor,
                                                                              const QString& AObservacao,
                                                                              int APosFPG)
{
    if (fpPagamentos->Count() >= 999)
        throw EZIVoECFErro(QStringLiteral("Máximo de Pagamentos já atingido (999)"));
    const Currency valor = Currency::FromDouble(RoundECF(AValor.ToDouble()));
    TZIVoECFVirtualClassPagamentoCupom* pagamento = fpPagamentos->New();
    pagamento->PosFPG = APosFPG;
    pagamento->ValorPago = (valor < Currency() ? -valor : valor).ToDouble();
    pagamento->Observacao = AObservacao;
    if (valor > Currency())
        fpTotalPago += valor;
    return pagamento;
}

TZIVoECFVirtualClassCNFCupom* TZIVoECFVirtualClassCupom::RegistraCNF(Currency AValor, const QString& AObservacao,
                                                                     int APosCNF)
{
    if (fpItens->Count() > 0)
        throw EZIVoECFErro(QStringLiteral("Cupom de venda já iniciado"));
    TZIVoECFVirtualClassCNFCupom* cnf = fpCNF->New();
    cnf->Valor = RoundECF(AValor.ToDouble());
    cnf->PosCNF = APosCNF;
    cnf->Observacao = AObservacao;
    fpSubtotalICMS += Currency::FromDouble(cnf->Valor);
    return cnf;
}

void TZIVoECFVirtualClassCupom::CancelaCNF(int NumItem)
{
    if (NumItem < 1 || NumItem > fpCNF->Count())
        throw EZIVoECFErro(MsgItem(NumItem, ") fora da Faixa."));
    TZIVoECFVirtualClassCNFCupom* cnf = fpCNF->Objects(NumItem - 1);
    fpSubtotalICMS -= Currency::FromDouble(cnf->Valor);
    cnf->Valor = 0;
}

void TZIVoECFVirtualClassCupom::SetDescAcresSubtotal(Currency Valor)
{
    const Currency atual = DescAcresSubtotal();
    if (Valor == atual)
        return;
    if (atual != Currency())
        throw EZIVoECFErro(QStringLiteral("Desconto/Acrescimo de SubTotal já foi informado"));
    if (Valor == Currency() || fpAliquotas->isEmpty())
        return;

    auto soma = [this](QChar Tipo, Currency Parte) {
        SomaSubtotal(Tipo, Parte);
        if (Tipo == u'S')
            fpDescAcresSubtotalISSQN += Parte;
        else
            fpDescAcresSubtotalICMS += Parte;
    };
    // A subtotal of 0 has no percentage: the whole value goes to one rate below.
    const Currency subtotal = SubTotal();
    const double percentual =
        subtotal == Currency() ? 0 : TruncaRateio(Valor.ToDouble() / subtotal.ToDouble() * 100);
    Currency rateado;
    for (TZIVoECFVirtualClassAliquotaCupom* a : *fpAliquotas) {
        a->Rateio = TruncaRateio(percentual / 100 * a->Total);
        const Currency parte = Currency::FromDouble(a->Rateio);
        rateado += parte;
        soma(a->Tipo, parte);
    }

    const Currency resto = Valor - rateado;
    if (resto == Currency())
        return;
    // The strictly greatest Total, then rate; from 0 and 0, so that none found means the first.
    TZIVoECFVirtualClassAliquotaCupom* alvo = nullptr;
    double maiorTotal = 0;
    double maiorAliquota = 0;
    for (TZIVoECFVirtualClassAliquotaCupom* a : *fpAliquotas)
        if (a->Total > maiorTotal || (a->Total == maiorTotal && a->AliqValor > maiorAliquota)) {
            alvo = a;
            maiorTotal = a->Total;
            maiorAliquota = a->AliqValor;
        }
    if (!alvo)
        alvo = fpAliquotas->Objects(0);
    alvo->Rateio = (Currency::FromDouble(alvo->Rateio) + resto).ToDouble();
    soma(alvo->Tipo, resto);
}

void TZIVoECFVirtualClassCupom::SaveToINI(TIniFile& Ini) const
{
    Ini.WriteString(Variaveis, QStringLiteral("ChaveCupom"), fpChaveDFe);
    const QString cupom = QStringLiteral("Cupom");
    Ini.WriteString(cupom, QStringLiteral("DescontoAcrescimo"), CurrToStr(fpDescAcresSubtotalICMS));
    Ini.WriteString(cupom, QStringLiteral("DescontoAcrescimoISSQN"), CurrToStr(fpDescAcresSubtotalISSQN));
    Ini.WriteString(cupom, QStringLiteral("Subtotal"), CurrToStr(fpSubtotalICMS));
    Ini.WriteString(cupom, QStringLiteral("SubTotalISSQN"), CurrToStr(fpSubtotalISSQN));
    Ini.WriteString(cupom, QStringLiteral("TotalPago"), CurrToStr(fpTotalPago));
    GravaRegistros(Ini, QStringLiteral("Cupom_Items"), 3, fpItens.get());
    GravaRegistros(Ini, QStringLiteral("Cupom_Pagamentos"), 3, fpPagamentos.get());
    GravaRegistros(Ini, QStringLiteral("Cupom_Comprovantes_Nao_Fiscais"), 2, fpCNF.get());
    GravaRegistros(Ini, QStringLiteral("Cupom_Aliquotas"), 2, fpAliquotas.get());
}

void TZIVoECFVirtualClassCupom::LoadFromINI(const TIniFile& Ini)
{
    Clear();
    fpChaveDFe = Ini.ReadString(Variaveis, QStringLiteral("ChaveCupom"));
    const QString cupom = QStringLiteral("Cupom");
    fpDescAcresSubtotalICMS = Currency::FromDouble(Ini.ReadFloat(cupom, QStringLiteral("DescontoAcrescimo"), 0));
    fpDescAcresSubtotalISSQN = Currency::FromDouble(Ini.ReadFloat(cupom, QStringLiteral("DescontoAcrescimoISSQN"), 0));

    LeRegistros(Ini, QStringLiteral("Cupom_Aliquotas"), 2,
                [&](const QString& Linha) { fpAliquotas->New()->SetAsString(Linha); });
    LeRegistros(Ini, QStringLiteral("Cupom_Items"), 3, [&](const QString& Linha) {
        TZIVoECFVirtualClassItemCupom* item = fpItens->New(this);
        item->SetAsString(Linha);
        if (item->Qtd > 0)
            if (const TZIVoECFVirtualClassAliquotaCupom* total = fpAliquotas->Find(item->AliqPos))
                SomaSubtotal(total->Tipo, Currency::FromDouble(item->TotalLiquido()));
    });
    LeRegistros(Ini, QStringLiteral("Cupom_Pagamentos"), 3, [&](const QString& Linha) {
        TZIVoECFVirtualClassPagamentoCupom* pagamento = fpPagamentos->New();
        pagamento->SetAsString(Linha);
        if (pagamento->Observacao.toUpper() != QLatin1String("TROCO") && pagamento->ValorPago > 0)
            fpTotalPago += Currency::FromDouble(pagamento->ValorPago);
    });
    LeRegistros(Ini, QStringLiteral("Cupom_Comprovantes_Nao_Fiscais"), 2, [&](const QString& Linha) {
        TZIVoECFVirtualClassCNFCupom* cnf = fpCNF->New();
        cnf->SetAsString(Linha);
        fpSubtotalICMS += Currency::FromDouble(cnf->Valor);
    });
    fpSubtotalICMS += fpDescAcresSubtotalICMS;
    fpSubtotalISSQN += fpDescAcresSubtotalISSQN;
}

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
    fpCupom = std::make_unique<TZIVoECFVirtualClassCupom>(this);
}

TZIVoECFVirtualClass::~TZIVoECFVirtualClass() = default;

QString TZIVoECFVirtualClass::ChaveCupom() const { return fpCupom->ChaveDFe(); }
void TZIVoECFVirtualClass::SetChaveCupom(const QString& Valor) { fpCupom->SetChaveDFe(Valor); }

QString TZIVoECFVirtualClass::NomeArqINIPadrao() const
{
    return PastaPrograma() + QStringLiteral("zivoecf") + ZerosEsquerdaMinimo(fpNumECF, 3) + QStringLiteral(".ini");
}

void TZIVoECFVirtualClass::SetNumSerie(const QString& Valor)
{
    if (Valor != fpNumSerie)
        fpNumSerie = Valor;
}

void TZIVoECFVirtualClass::SetNumECF(int Valor) { fpNumECF = std::clamp(Valor, 1, 999); }
void TZIVoECFVirtualClass::SetNumCRO(int Valor) { fpNumCRO = std::clamp(Valor, 1, 999); }

double TZIVoECFVirtualClass::RoundECF(double AValue) const
{
    return ArredondaItemMFD() ? ArredondaDecimais(AValue, 2, raABNT) : TruncaDecimais(AValue, 2);
}

void TZIVoECFVirtualClass::Loga(const QString& Texto) { GravaLog(CodificaPagina(Texto, cpSistema)); }

void TZIVoECFVirtualClass::LogaComando(const QString& Operacao)
{
    const QByteArray comando = ComandoLOG();
    if (comando.isEmpty())
        Loga(Operacao);
    else
        GravaLog(comando);
}

void TZIVoECFVirtualClass::AlteraEstado(const std::function<void()>& Alteracao)
{
    try {
        Alteracao();
    } catch (...) {
        LeArqINI();
        throw;
    }
}

void TZIVoECFVirtualClass::MarcaConsumidorEnviado() { Consumidor()->SetEnviado(true); }

// ---- the state file

void TZIVoECFVirtualClass::LeArqINI()
{
    Loga(QStringLiteral("LeArqINI"));
    if (fpNomeArqINI.isEmpty())
        fpNomeArqINI = NomeArqINIPadrao();
    QStringList linhas;
    bool tratado = false;
    if (QuandoLerArqINI)
        QuandoLerArqINI(linhas, tratado);
    if (!tratado)
        CarregaArquivoEstado(linhas);
    INItoClass(linhas);
}

void TZIVoECFVirtualClass::GravaArqINI()
{
    Loga(QStringLiteral("GravaArqINI"));
    if (fpNomeArqINI.isEmpty())
        fpNomeArqINI = NomeArqINIPadrao();
    QStringList linhas;
    ClasstoINI(linhas);
    bool tratado = false;
    if (QuandoGravarArqINI)
        QuandoGravarArqINI(linhas, tratado);
    if (!tratado)
        SalvaArquivoEstado(linhas);
}

void TZIVoECFVirtualClass::CarregaArquivoEstado(QStringList& ConteudoINI)
{
    const QString arquivo = CaminhoLocal(fpNomeArqINI);
    if (!QFile::exists(arquivo))
        CriarMemoriaInicial();
    QFile f(arquivo);
    if (!f.exists()) {
        // A QuandoGravarArqINI handler kept the first state: it is the one in memory.
        ClasstoINI(ConteudoINI);
        return;
    }
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1").arg(arquivo));
    ConteudoINI = SeparaLinhas(DecodificaPagina(f.readAll(), cpSistema));
}

void TZIVoECFVirtualClass::SalvaArquivoEstado(const QStringList& ConteudoINI)
{
    const QString arquivo = CaminhoLocal(fpNomeArqINI);
    QByteArray bytes;
    for (const QString& linha : ConteudoINI)
        bytes += CodificaPagina(linha, cpSistema) + "\r\n";
    // A new file replaces the old one only once complete: a crash leaves one or the other.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(arquivo));
}

void TZIVoECFVirtualClass::TrocaVariaveis(TIniFile& Ini, bool Grava)
{
    auto inteiro = [&](const char* Chave, int& Valor) {
        if (Grava)
            Ini.WriteInteger(Variaveis, QLatin1String(Chave), Valor);
        else
            Valor = Ini.ReadInteger(Variaveis, QLatin1String(Chave), Valor);
    };
    auto numero = [&](const char* Chave, double& Valor) {
        if (Grava)
            Ini.WriteFloat(Variaveis, QLatin1String(Chave), Valor);
        else
            Valor = Ini.ReadFloat(Variaveis, QLatin1String(Chave), Valor);
    };
    auto texto = [&](const char* Chave, QString& Valor) {
        if (Grava)
            Ini.WriteString(Variaveis, QLatin1String(Chave), Valor);
        else
            Valor = Ini.ReadString(Variaveis, QLatin1String(Chave), Valor);
    };

    int estado = int(fpEstado);
    inteiro("Estado", estado);
    if (estado >= estNaoInicializada && estado <= estNaoFiscal)  // another number keeps the state
        fpEstado = TZIVoECFEstado(estado);
    inteiro("NumCupom", fpNumCupom);
    inteiro("NumGNF", fpNumGNF);
    inteiro("NumGRG", fpNumGRG);
    inteiro("NumCDC", fpNumCDC);
    inteiro("NumCER", fpNumCER);
    numero("GrandeTotal", fpGrandeTotal);
    numero("VendaBruta", fpVendaBruta);
    inteiro("NumCCF", fpNumCCF);
    const QString dia = QStringLiteral("DiaMovimento");
    if (Grava)
        Ini.WriteString(Variaveis, dia, FormatDateTime(QStringLiteral("dd/mm/yyyy"), fpDiaMovimento));
    else
        fpDiaMovimento = Ini.ReadDateTime(Variaveis, dia, fpDiaMovimento);
    const QString verao = QStringLiteral("HorarioVerao");
    if (Grava)
        Ini.WriteBool(Variaveis, verao, fpHorarioVerao);
    else
        fpHorarioVerao = Ini.ReadBool(Variaveis, verao, fpHorarioVerao);
    inteiro("ReducoesZ", fpReducoesZ);
    inteiro("LeiturasX", fpLeiturasX);
    inteiro("COOInicial", fpCOOInicial);
    inteiro("COOFinal", fpCOOFinal);
    inteiro("CuponsCancelados", fpCuponsCancelados);
    numero("CuponsCanceladosTotal", fpCuponsCanceladosTotal);
    numero("CuponsCanceladosTotalISSQN", fpCuponsCanceladosTotalISSQN);
    inteiro("CNFCancelados", fpCNFCancelados);
    numero("CNFCanceladosTotal", fpCNFCanceladosTotal);
    inteiro("CuponsCanceladosEmAberto", fpCuponsCanceladosEmAberto);
    numero("CuponsCanceladosEmAbertoTotal", fpCuponsCanceladosEmAbertoTotal);
    numero("CuponsCanceladosEmAbertoTotalISSQN", fpCuponsCanceladosEmAbertoTotalISSQN);
    numero("TotalDescontos", fpTotalDescontos);
    numero("TotalAcrescimos", fpTotalAcrescimos);
    numero("TotalDescontosISSQN", fpTotalDescontosISSQN);
    numero("TotalAcrescimosISSQN", fpTotalAcrescimosISSQN);
    QString operador = Operador();
    texto("Operador", operador);
    SetOperador(operador);
    texto("PAF", fpPAF);
}

void TZIVoECFVirtualClass::INItoClass(const QStringList& ConteudoINI)
{
    Loga(QStringLiteral("INItoClass"));
    TIniFile ini = TIniFile::DoTexto(ConteudoINI.join(QStringLiteral("\r\n")));
    TrocaVariaveis(ini, false);

    TZIVoECFClass::CarregaFormasPagamento();
    LeRegistros(ini, QStringLiteral("Formas_Pagamento"), 2,
                [&](const QString& Linha) { fpFormasPagamento->New()->SetAsString(Linha); });
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    LeRegistros(ini, QStringLiteral("Relatorios_Gerenciais"), 2, [&](const QString& Linha) {
        auto* relatorio = new TZIVoECFRelatorioGerencial;
        fpRelatoriosGerenciais->Add(relatorio);
        relatorio->SetAsString(Linha);
    });
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    LeRegistros(ini, QStringLiteral("Comprovantes_nao_Fiscais"), 2, [&](const QString& Linha) {
        auto* cnf = new TZIVoECFComprovanteNaoFiscal;
        fpComprovantesNaoFiscais->Add(cnf);
        cnf->SetAsString(Linha);
    });
    TZIVoECFClass::CarregaAliquotas();
    LeRegistros(ini, QStringLiteral("Aliquotas"), 2,
                [&](const QString& Linha) { fpAliquotas->New()->SetAsString(Linha); });

    fpCupom->LoadFromINI(ini);
}

void TZIVoECFVirtualClass::ClasstoINI(QStringList& ConteudoINI)
{
    Loga(QStringLiteral("ClasstoINI"));
    TIniFile ini = TIniFile::DoTexto(QString());
    TrocaVariaveis(ini, true);
    fpCupom->SaveToINI(ini);

    GravaRegistros(ini, QStringLiteral("Formas_Pagamento"), 2, fpFormasPagamento.get());
    GravaRegistros(ini, QStringLiteral("Relatorios_Gerenciais"), 2, fpRelatoriosGerenciais.get());
    GravaRegistros(ini, QStringLiteral("Comprovantes_nao_Fiscais"), 2, fpComprovantesNaoFiscais.get());
    GravaRegistros(ini, QStringLiteral("Aliquotas"), 2, fpAliquotas.get());

    ConteudoINI = ini.GetStrings();
}

void TZIVoECFVirtualClass::CriaAliquotasPadrao()
{
    fpAliquotas = std::make_unique<TZIVoECFAliquotas>();
    for (const char* indice : {"F1", "I1", "N1", "FS1", "IS1", "NS1"}) {
        TZIVoECFAliquota* a = fpAliquotas->New();
        a->SetIndice(QLatin1String(indice));
        a->SetTipo(fpAliquotas->Count() > 3 ? u'S' : u'T');
    }
}

void TZIVoECFVirtualClass::CriaFormasPagamentoPadrao()
{
    fpFormasPagamento = std::make_unique<TZIVoECFFormasPagamento>();
    for (const auto& [indice, descricao] : {std::pair{"00", "TROCO"}, std::pair{"01", "DINHEIRO"}}) {
        TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
        f->SetIndice(QLatin1String(indice));
        f->SetDescricao(QLatin1String(descricao));
        f->SetPermiteVinculado(false);
    }
}

void TZIVoECFVirtualClass::CriarMemoriaInicial()
{
    Loga(QStringLiteral("CriarMemoriaInicial"));
    if (fpNumSerie.isEmpty())
        fpNumSerie = QStringLiteral("ZIVO01NF") + FormatDateTime(QStringLiteral("ddmmyyhhnnss"), Agora()) + u' ';
    CriaAliquotasPadrao();
    CriaFormasPagamentoPadrao();

    fpRelatoriosGerenciais = std::make_unique<TZIVoECFRelatoriosGerenciais>();
    auto* relatorio = new TZIVoECFRelatorioGerencial;
    relatorio->SetIndice(QStringLiteral("01"));
    relatorio->SetDescricao(QStringLiteral("DIVERSOS"));
    fpRelatoriosGerenciais->Add(relatorio);

    fpComprovantesNaoFiscais = std::make_unique<TZIVoECFComprovantesNaoFiscais>();
    for (const auto& [indice, descricao] : {std::pair{"01", "SANGRIA"}, std::pair{"02", "SUPRIMENTO"}}) {
        auto* cnf = new TZIVoECFComprovanteNaoFiscal;
        cnf->SetIndice(QLatin1String(indice));
        cnf->SetDescricao(QLatin1String(descricao));
        fpComprovantesNaoFiscais->Add(cnf);
    }
    GravaArqINI();
}

void TZIVoECFVirtualClass::PreparaTabelas()
{
    fpMFD = true;

    const TZIVoECFAliquotas* aliquotas = fpAliquotas.get();
    const int nAliquotas = aliquotas ? aliquotas->Count() : 0;
    const bool aliquotasEmDia = nAliquotas >= 6 && aliquotas->Objects(3)->Indice() == QLatin1String("FS1") &&
                                aliquotas->Objects(4)->Indice() == QLatin1String("IS1") &&
                                aliquotas->Objects(5)->Indice() == QLatin1String("NS1");
    if (!aliquotasEmDia) {
        const std::unique_ptr<TZIVoECFAliquotas> antigas = std::move(fpAliquotas);
        CriaAliquotasPadrao();
        for (int i = 0; i < nAliquotas; ++i) {
            const TZIVoECFAliquota* antiga = antigas->Objects(i);
            if (i < 3) {
                fpAliquotas->Objects(i)->SetTotal(antiga->Total());
                continue;
            }
            auto* copia = new TZIVoECFAliquota;
            copia->Assign(*antiga);
            copia->SetIndice(ZerosEsquerdaMinimo(fpAliquotas->Count() + 1, 2));
            fpAliquotas->Add(copia);
        }
        GravaArqINI();
    }

    const TZIVoECFFormasPagamento* formas = fpFormasPagamento.get();
    const int nFormas = formas ? formas->Count() : 0;
    if (nFormas < 2 || formas->Objects(0)->Indice() != QLatin1String("00")) {
        const std::unique_ptr<TZIVoECFFormasPagamento> antigas = std::move(fpFormasPagamento);
        CriaFormasPagamentoPadrao();
        if (nFormas > 0)
            fpFormasPagamento->Objects(1)->SetTotal(antigas->Objects(0)->Total());
        for (int i = 1; i < nFormas; ++i) {
            auto* copia = new TZIVoECFFormaPagamento;
            copia->Assign(*antigas->Objects(i));
            fpFormasPagamento->Add(copia);
        }
        GravaArqINI();
    }
}

// ---- base operations

void TZIVoECFVirtualClass::Ativar()
{
    if (!fpECFVirtual)
        TZIVoECFClass::Ativar();
    else
        fpAtivo = true;  // no port: the state file stands for the printer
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

void TZIVoECFVirtualClass::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    LogaComando(QStringLiteral("ProgramaAliquota"));
    const QChar tipo = Tipo.toUpper();
    TZIVoECFAliquotas* aliquotas = Aliquotas();
    const double procurada = ArredondaDecimais(Aliquota, 2, raMeioAcima);
    for (const TZIVoECFAliquota* a : *aliquotas)
        if (ArredondaDecimais(a->Aliquota(), 2, raMeioAcima) == procurada && a->Tipo() == tipo)
            return;
    AlteraEstado([&] {
        auto nova = std::make_unique<TZIVoECFAliquota>();
        nova->SetIndice(ZerosEsquerdaMinimo(aliquotas->Count() + 1, 2));
        nova->SetAliquota(Aliquota);
        nova->SetTipo(tipo);
        aliquotas->Add(nova.release());
        GravaArqINI();
    });
}

namespace {
// A description to program, in the printer's code page: trimmed and cut to 20 characters
// (what the caller gets back).
QString DescricaoProgramada(TZIVoECFClass& Driver, QByteArray& Descricao)
{
    const QString d = Trim(Driver.DecodificarPaginaDeCodigoECF(Descricao)).left(20);
    Descricao = Driver.CodificarPaginaDeCodigoECF(d);
    return d;
}

template <class TLista>
bool DescricaoExiste(const TLista* Lista, const QString& Descricao)
{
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
    fpPAF = NomeVersao;
    if (!MD5.isEmpty()) {
        if (!fpPAF.isEmpty())
            fpPAF += u'|';
        fpPAF += MD5;
    }
}

QByteArray TZIVoECFVirtualClass::TraduzirTag(const QByteArray& ATag) { return ATag; }

QByteArray TZIVoECFVirtualClass::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo)
{
    return ATag + Conteudo + TraduzirTag("</" + ATag.mid(1));
}

void TZIVoECFVirtualClass::MudaHorarioVerao()
{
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
    const double v = ArredondaDecimais(Valor, 2, raMeioPar);
    Loga(QLatin1String(Rotulo) + FloatToStr(v));
    return v;
}

TZIVoECFAliquota* TZIVoECFVirtualClass::AliquotaNaPosicao(int Posicao) const
{
    return fpAliquotas && Posicao < fpAliquotas->Count() ? fpAliquotas->Objects(Posicao) : nullptr;
}

namespace {
QString Data(const QDateTime& Valor) { return FormatDateTime(QStringLiteral("c"), Valor); }
QString Contador(qint64 Valor) { return ZerosEsquerdaMinimo(Valor, 6); }
}  // namespace

QDateTime TZIVoECFVirtualClass::DataHora()
{
    const QDateTime agora = Agora();
    Loga(QStringLiteral("GetDataHora: ") + Data(agora));
    return agora;
}

QString TZIVoECFVirtualClass::NumCupom() { return LeTexto("GetNumCupom: ", Contador(fpNumCupom)); }
QString TZIVoECFVirtualClass::NumECF() { return LeTexto("GetNumECF: ", ZerosEsquerdaMinimo(fpNumECF, 3)); }
QString TZIVoECFVirtualClass::NumSerie() { return LeTexto("GetNumSerie: ", fpNumSerie); }
QString TZIVoECFVirtualClass::NumVersao() { return LeTexto("GetNumVersao: ", QStringLiteral("0.9.0a")); }
double TZIVoECFVirtualClass::Subtotal() { return LeValor("GetSubTotal: ", fpCupom->SubTotal().ToDouble()); }
double TZIVoECFVirtualClass::TotalPago() { return LeValor("GetTotalPago: ", fpCupom->TotalPago().ToDouble()); }

QString TZIVoECFVirtualClass::NumReducoesZRestantes()
{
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
    return LeTexto("GetNumCFC: ", Contador(qint64(fpCuponsCancelados) + fpCuponsCanceladosEmAberto));
}

QString TZIVoECFVirtualClass::NumGNFC() { return LeTexto("GetNumGNFC: ", Contador(fpCNFCancelados)); }
QString TZIVoECFVirtualClass::NumCRZ() { return LeTexto("GetNumCRZ: ", Contador(fpReducoesZ)); }
QString TZIVoECFVirtualClass::NumCOOInicial() { return LeTexto("GetNumCOOInicial: ", Contador(fpCOOInicial)); }

int TZIVoECFVirtualClass::NumUltItem()
{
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
        const TZIVoECFEstado anterior = fpEstado;
        if (fpEstado > estDesconhecido && Hoje() > fpDiaMovimento.date()) {
            if (fpEstado == estLivre)
                fpEstado = estRequerZ;
            else if (fpEstado == estBloqueada)
                fpEstado = estRequerX;
        }
        if (fpEstado == estNaoInicializada || fpEstado == estDesconhecido)
            fpEstado = estLivre;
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
// Documents

namespace {
// The amount of the kind Tipo of a pair of state keys ("TotalDescontos" and
// "TotalDescontosISSQN" ...): 'S' the ISSQN one.
double& DoTipo(QChar Tipo, double& ICMS, double& ISSQN) { return Tipo == u'S' ? ISSQN : ICMS; }

// Every line feed of a printed observation as CR LF.
QByteArray ComCRLF(QByteArray Texto) { return Texto.replace("\n", "\r\n"); }

const QString EstadoNaoVenda = QStringLiteral("O Estado nao é \"VENDA\"");
const QString EstadoNaoLivre = QStringLiteral("O Estado não é \"LIVRE\"");
}  // namespace

TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClass::ItemVendido(int NumItem) const
{
    const TZIVoECFVirtualClassItensCupom* itens = fpCupom->Itens();
    if (itens->isEmpty())
        throw EZIVoECFErro(QStringLiteral("Nenhum Item foi vendido ainda"));
    if (NumItem < 1 || NumItem > itens->Count())
        throw EZIVoECFErro(MsgItem(NumItem, ") fora da Faixa."));
    return itens->Objects(NumItem - 1);
}

TZIVoECFVirtualClassItemCupom* TZIVoECFVirtualClass::ItemDoCupomAberto(int& NumItem)
{
    if (Estado() != estVenda)
        throw EZIVoECFErro(EstadoNaoVenda);
    if (NumItem == 0)
        NumItem = fpCupom->Itens()->Count();
    return ItemVendido(NumItem);
}

QChar TZIVoECFVirtualClass::TipoAliquota(int Posicao) const
{
    const TZIVoECFAliquota* a = Posicao >= 0 ? AliquotaNaPosicao(Posicao) : nullptr;
    return a ? a->Tipo() : QChar(u'T');
}

void TZIVoECFVirtualClass::SomaTotalAliquota(int Posicao, double Valor)
{
    if (TZIVoECFAliquota* a = Posicao >= 0 ? AliquotaNaPosicao(Posicao) : nullptr)
        a->SetTotal(std::max(0.0, Arredonda2(a->Total() + Valor)));
}

void TZIVoECFVirtualClass::AbreDia()
{
    Loga(QStringLiteral("AbreDia"));
    fpDiaMovimento = Agora();
    fpCOOInicial = fpNumCupom;
}

void TZIVoECFVirtualClass::AbreDocumento()
{
    Loga(QStringLiteral("AbreDocumento"));
    // By the day: a clock a little behind within the day of movement still works.
    const QDate hoje = Hoje();
    if (hoje < fpDiaMovimento.date())
        throw EZIVoECFErro(QStringLiteral("Erro ! A Data: ") +
                           FormatDateTime(QStringLiteral("dd/mm/yyyy"), fpDiaMovimento) +
                           QStringLiteral("é maior do que a Data atual: ") +
                           FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime(hoje, QTime())));
    AlteraEstado([&] {
        ++fpNumCupom;
        fpCOOFinal = fpNumCupom;
        AoAbrirDocumento();
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::FechaDocumento(const QByteArray& Observacao, int IndiceBMP)
{
    const QByteArray observacao = ComCRLF(Observacao);
    AlteraEstado([&] {
        MarcaConsumidorEnviado();
        AoFecharDocumento(observacao, IndiceBMP);
        fpEstado = estLivre;
        GravaArqINI();
    });
}

// ---- the fiscal coupon

void TZIVoECFVirtualClass::AbreCupom()
{
    LogaComando(QStringLiteral("AbreCupom"));
    TestaPodeAbrirCupom();
    AlteraEstado([&] {
        fpCupom->Clear();
        fpEstado = estVenda;
        ++fpNumCCF;
        MarcaConsumidorEnviado();
        AbreDocumento();
    });
}

void TZIVoECFVirtualClass::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                                     double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                                     const QString& Unidade, const QString& TipoDescontoAcrescimo,
                                     const QString& DescontoAcrescimo, int CodDepartamento)
{
    LogaComando(QStringLiteral("VendeItem"));
    if (Estado() != estVenda)
        throw EZIVoECFErro(EstadoNaoVenda + QStringLiteral(" Cupom não Aberto"));
    if (Qtd <= 0 || ValorUnitario <= 0 || Descricao.isEmpty() || Codigo.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Erro. Parâmetros inválidos."));
    TZIVoECFAliquota* aliquota = AchaICMSIndice(AliquotaECF);
    if (!aliquota)
        throw EZIVoECFErro(QStringLiteral("Aliquota ") + AliquotaECF + QStringLiteral(" Inválida"));

    AlteraEstado([&] {
        TZIVoECFVirtualClassItemCupom* item =
            fpCupom->VendeItem(Codigo, Descricao, Qtd, ValorUnitario, 0, *aliquota, Unidade, CodDepartamento);
        const double bruto = item->TotalBruto();
        fpGrandeTotal += bruto;
        fpVendaBruta += bruto;
        SomaTotalAliquota(item->AliqPos, item->TotalLiquido());
        AoVenderItem(item);
        if (ValorDescontoAcrescimo > 0)
            DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
        else
            GravaArqINI();
    });
}

void TZIVoECFVirtualClass::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo,
                                                         const QString& DescontoAcrescimo,
                                                         const QString& TipoDescontoAcrescimo, int NumItem)
{
    LogaComando(QStringLiteral("DescontoAcrescimoItemAnterior"));
    TZIVoECFVirtualClassItemCupom* item = ItemDoCupomAberto(NumItem);
    if (item->DescAcres > 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") já recebeu Acréscimo."));
    if (item->DescAcres < 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") já recebeu Desconto."));

    const bool desconto = DescontoAcrescimo == QLatin1String("D");
    const bool percentual = TipoDescontoAcrescimo == QLatin1String("%");
    const double bruto = item->TotalBruto();
    double porcentagem, valor;
    if (percentual) {
        porcentagem = ValorDescontoAcrescimo;
        valor = RoundECF(bruto * ValorDescontoAcrescimo / 100);
    } else {
        // Of a gross total of 0 any amount is more than the whole.
        porcentagem = bruto > 0 ? Arredonda2(ValorDescontoAcrescimo / bruto * 100) : 100;
        valor = RoundECF(ValorDescontoAcrescimo);
    }
    if (porcentagem >= 100)
        throw EZIVoECFErro((desconto ? QStringLiteral("DESCONTO") : QStringLiteral("ACRESCIMO")) +
                           QStringLiteral(" maior do que 99,99%"));
    if (desconto)
        valor = -valor;
    if (!percentual)
        porcentagem = 0;

    AlteraEstado([&] {
        fpCupom->DescAcresItem(NumItem, valor);
        const QChar tipo = TipoAliquota(item->AliqPos);
        if (valor >= 0) {
            DoTipo(tipo, fpTotalAcrescimos, fpTotalAcrescimosISSQN) += valor;
            fpGrandeTotal += valor;
            fpVendaBruta += valor;
        } else {
            double& descontos = DoTipo(tipo, fpTotalDescontos, fpTotalDescontosISSQN);
            descontos = std::max(0.0, descontos - valor);
        }
        SomaTotalAliquota(item->AliqPos, valor);
        AoDarDescontoItem(item, porcentagem);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    LogaComando(QStringLiteral("CancelaDescontoAcrescimoItem"));
    TZIVoECFVirtualClassItemCupom* item = ItemDoCupomAberto(NumItem);
    if (item->DescAcres == 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") não possui Desconto ou Acréscimo."));

    AlteraEstado([&] {
        const double descAcres = item->DescAcres;
        fpCupom->CancelaDescontoAcrescimoItem(NumItem, TipoAcrescimoDesconto);
        item->DescAcres = 0;
        const QChar tipo = TipoAliquota(item->AliqPos);
        if (descAcres < 0) {
            double& descontos = DoTipo(tipo, fpTotalDescontos, fpTotalDescontosISSQN);
            descontos = std::max(0.0, descontos + descAcres);
        } else {
            DoTipo(tipo, fpTotalAcrescimos, fpTotalAcrescimosISSQN) -= descAcres;
            fpGrandeTotal -= descAcres;
            fpVendaBruta -= descAcres;
        }
        SomaTotalAliquota(item->AliqPos, -descAcres);
        AoCancelarDescontoItem(item, TipoAcrescimoDesconto);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::CancelaItemVendido(int NumItem)
{
    LogaComando(QStringLiteral("CancelaItemVendido"));
    if (Estado() != estVenda)
        throw EZIVoECFErro(EstadoNaoVenda);
    TZIVoECFVirtualClassItemCupom* item = ItemVendido(NumItem);
    if (item->Qtd == 0)
        throw EZIVoECFErro(MsgItem(NumItem, ") já foi cancelado."));

    AlteraEstado([&] {
        AoCancelarItem(NumItem);
        const double liquido = item->TotalLiquido();
        const double bruto = item->TotalBruto();
        const double descAcres = item->DescAcres;
        const QChar tipo = TipoAliquota(item->AliqPos);
        // A discount was never charged; a surcharge was.
        const double cancelado = descAcres > 0 ? liquido : bruto;
        fpCupom->CancelaItem(NumItem);
        DoTipo(tipo, fpCuponsCanceladosEmAbertoTotal, fpCuponsCanceladosEmAbertoTotalISSQN) += cancelado;
        if (descAcres < 0)
            DoTipo(tipo, fpTotalDescontos, fpTotalDescontosISSQN) += descAcres;
        else
            DoTipo(tipo, fpTotalAcrescimos, fpTotalAcrescimosISSQN) -= descAcres;
        SomaTotalAliquota(item->AliqPos, -liquido);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    LogaComando(QStringLiteral("SubtotalizaCupom"));
    const TZIVoECFEstado estado = Estado();
    if (estado != estVenda && estado != estNaoFiscal)
        throw EZIVoECFErro(EstadoNaoVenda + QStringLiteral(" Cupom não Aberto"));
    if (Subtotal() <= 0)
        throw EZIVoECFErro(QStringLiteral("Nenhum Item foi vendido ainda"));

    AlteraEstado([&] {
        fpCupom->SetDescAcresSubtotal(Currency::FromDouble(DescontoAcrescimo));
        fpEstado = estPagamento;
        const double parteICMS = fpCupom->DescAcresSubtotalICMS().ToDouble();
        const double parteISSQN = fpCupom->DescAcresSubtotalISSQN().ToDouble();
        if (DescontoAcrescimo < 0) {
            fpTotalDescontos -= parteICMS;
            fpTotalDescontosISSQN -= parteISSQN;
        } else {
            fpTotalAcrescimos += parteICMS;
            fpTotalAcrescimosISSQN += parteISSQN;
            fpVendaBruta += DescontoAcrescimo;
            fpGrandeTotal += DescontoAcrescimo;
        }
        // The printer's rates take the prorated totals in place of the items' ones.
        if (!fpCupom->Aliquotas()->isEmpty()) {
            for (const TZIVoECFVirtualClassItemCupom* item : *fpCupom->Itens())
                SomaTotalAliquota(item->AliqPos, -item->TotalLiquido());
            for (const TZIVoECFVirtualClassAliquotaCupom* total : *fpCupom->Aliquotas())
                SomaTotalAliquota(total->AliqPos, total->TotalLiquido());
        }
        AoSubtotalizar(MensagemRodape);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                           bool ImprimeVinculado, int CodMeioPagamento)
{
    Q_UNUSED(ImprimeVinculado);
    Q_UNUSED(CodMeioPagamento);
    LogaComando(QStringLiteral("EfetuaPagamento"));
    if (Estado() != estPagamento)
        throw EZIVoECFErro(QStringLiteral("O Estado nao é \"PAGAMENTO\""));
    if (Subtotal() <= TotalPago())
        throw EZIVoECFErro(QStringLiteral("Total pago já foi atingido Cupom deve ser encerrado"));
    TZIVoECFFormaPagamento* forma = AchaFPGIndice(CodFormaPagto);
    if (!forma)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento ") + CodFormaPagto + QStringLiteral(" Inválida"));
    const int posicao = StrToIntDef(forma->Indice(), 0);
    if (posicao <= 0)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento ") + forma->Indice() + u'-' + forma->Descricao() +
                           QStringLiteral(" não pode ser usada para Pagamentos"));

    AlteraEstado([&] {
        TZIVoECFVirtualClassPagamentoCupom* pagamento = fpCupom->EfetuaPagamento(
            Currency::FromDouble(Valor), DecodificarPaginaDeCodigoECF(Observacao), posicao);
        forma->SetTotal(Arredonda2(forma->Total() + pagamento->ValorPago));
        if (fpCupom->SubTotal() <= fpCupom->TotalPago()) {
            const Currency troco = ArredondaDecimais(fpCupom->TotalPago() - fpCupom->SubTotal(), 2, raMeioPar);
            if (troco > Currency()) {
                TZIVoECFFormaPagamento* formaTroco = FormasPagamento()->Objects(0);
                formaTroco->SetTotal(Arredonda2(formaTroco->Total() + troco.ToDouble()));
                fpCupom->EfetuaPagamento(-troco, QStringLiteral("TROCO"), 0);
            }
        }
        AoPagar(pagamento);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    LogaComando(QStringLiteral("FechaCupom"));
    if (Estado() != estPagamento)
        throw EZIVoECFErro(QStringLiteral("O Estado nao é \"PAGAMENTO\", não houve SubTotal"));
    if (TotalPago() < Subtotal() - 0.001)
        throw EZIVoECFErro(QStringLiteral("Total Pago é inferior ao Total do Cupom"));
    FechaDocumento(Observacao, IndiceBMP);
}

void TZIVoECFVirtualClass::VerificaPodeCancelarCupom(int NumCOOCancelar)
{
    Q_UNUSED(NumCOOCancelar);
    Loga(QStringLiteral("VerificaPodeCancelarCupom"));
    const TZIVoECFEstado estado = Estado();
    if (fpCupom->Itens()->isEmpty() && fpCupom->CNF()->isEmpty() && estado != estVenda && estado != estNaoFiscal)
        throw EZIVoECFErro(QStringLiteral("Último Documento não é Cupom"));
}

void TZIVoECFVirtualClass::CancelaCupom(int NumCOOCancelar)
{
    LogaComando(QStringLiteral("CancelaCupom"));
    if (NumCOOCancelar == 0)
        NumCOOCancelar = fpNumCupom;
    if (QuandoCancelarCupom) {
        bool permite = true;
        QuandoCancelarCupom(NumCOOCancelar, fpCupom.get(), permite);
        if (!permite)
            throw EZIVoECFErro(QStringLiteral("Cancelamento não permitido pela aplicação"));
    } else {
        VerificaPodeCancelarCupom(NumCOOCancelar);
    }

    AlteraEstado([&] {
        const bool naoFiscal = !fpCupom->CNF()->isEmpty();
        const TZIVoECFEstado estado = Estado();
        bool aberto = estado == estVenda || estado == estPagamento || estado == estNaoFiscal;
        if (!aberto)
            ++fpNumCupom;  // the cancellation of a closed coupon is a document of its own
        const int numCupom = fpNumCupom;
        AoCancelarCupom();
        aberto = aberto && fpNumCupom == numCupom;

        double subtotalICMS = fpCupom->SubtotalICMS().ToDouble();
        double subtotalISSQN = fpCupom->SubtotalISSQN().ToDouble();
        // Cancelled is the amount before the discounts.
        const double parteICMS = fpCupom->DescAcresSubtotalICMS().ToDouble();
        const double parteISSQN = fpCupom->DescAcresSubtotalISSQN().ToDouble();
        if (fpCupom->DescAcresSubtotal() < Currency()) {
            fpTotalDescontos -= std::abs(parteICMS);
            fpTotalDescontosISSQN -= std::abs(parteISSQN);
            subtotalICMS += std::abs(parteICMS);
            subtotalISSQN += std::abs(parteISSQN);
        } else {
            fpTotalAcrescimos -= parteICMS;
            fpTotalAcrescimosISSQN -= parteISSQN;
        }

        const bool comTotais = !fpCupom->Aliquotas()->isEmpty();
        for (const TZIVoECFVirtualClassAliquotaCupom* total : *fpCupom->Aliquotas())
            SomaTotalAliquota(total->AliqPos, -total->TotalLiquido());
        for (const TZIVoECFVirtualClassItemCupom* item : *fpCupom->Itens()) {
            if (item->Qtd == 0)
                continue;
            if (!comTotais)
                SomaTotalAliquota(item->AliqPos, -item->TotalLiquido());
            const QChar tipo = TipoAliquota(item->AliqPos);
            if (item->DescAcres < 0) {
                DoTipo(tipo, fpTotalDescontos, fpTotalDescontosISSQN) -= std::abs(item->DescAcres);
                DoTipo(tipo, subtotalICMS, subtotalISSQN) += std::abs(item->DescAcres);
            } else if (item->DescAcres > 0) {
                DoTipo(tipo, fpTotalAcrescimos, fpTotalAcrescimosISSQN) -= item->DescAcres;
            }
        }

        if (naoFiscal) {
            ++fpCNFCancelados;
            fpCNFCanceladosTotal += subtotalICMS + subtotalISSQN;
        } else if (aberto) {
            ++fpCuponsCanceladosEmAberto;
            fpCuponsCanceladosEmAbertoTotal += subtotalICMS;
            fpCuponsCanceladosEmAbertoTotalISSQN += subtotalISSQN;
        } else {
            ++fpCuponsCancelados;
            fpCuponsCanceladosTotal += subtotalICMS;
            fpCuponsCanceladosTotalISSQN += subtotalISSQN;
        }

        const TZIVoECFFormasPagamento* formas = FormasPagamento();
        for (const TZIVoECFVirtualClassPagamentoCupom* pagamento : *fpCupom->Pagamentos())
            if (pagamento->PosFPG >= 0 && pagamento->PosFPG < formas->Count()) {
                TZIVoECFFormaPagamento* forma = formas->Objects(pagamento->PosFPG);
                forma->SetTotal(std::max(0.0, Arredonda2(forma->Total() - pagamento->ValorPago)));
            }
        const TZIVoECFComprovantesNaoFiscais* cnfs = ComprovantesNaoFiscais();
        for (const TZIVoECFVirtualClassCNFCupom* cnf : *fpCupom->CNF())
            if (cnf->PosCNF >= 0 && cnf->PosCNF < cnfs->Count()) {
                TZIVoECFComprovanteNaoFiscal* tipo = cnfs->Objects(cnf->PosCNF);
                tipo->SetTotal(std::max(0.0, Arredonda2(tipo->Total() - cnf->Valor)));
            }

        fpCupom->Clear();
        fpEstado = estLivre;
        GravaArqINI();
    });
}

// ---- non-fiscal receipts

void TZIVoECFVirtualClass::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    Q_UNUSED(Endereco);
    LogaComando(QStringLiteral("AbreNaoFiscal"));
    TestaPodeAbrirCupom();
    AlteraEstado([&] {
        fpCupom->Clear();
        fpEstado = estNaoFiscal;
        AoAbrirNaoFiscal(CPF_CNPJ, Nome, QString());
        AbreDocumento();
    });
}

void TZIVoECFVirtualClass::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    LogaComando(QStringLiteral("RegistraItemNaoFiscal"));
    if (Estado() != estNaoFiscal)
        throw EZIVoECFErro(QStringLiteral("Comprovante Não Fiscal não foi aberto"));
    if (Valor <= 0)
        throw EZIVoECFErro(QStringLiteral("Valor deve ser maior que Zero"));
    TZIVoECFComprovanteNaoFiscal* tipo = AchaCNFIndice(CodCNF);
    if (!tipo)
        throw EZIVoECFErro(QStringLiteral("Comprovante Não Fiscal ") + CodCNF + QStringLiteral(" Inválido"));
    int posicao = 0;
    while (ComprovantesNaoFiscais()->Objects(posicao) != tipo)
        ++posicao;

    AlteraEstado([&] {
        TZIVoECFVirtualClassCNFCupom* item =
            fpCupom->RegistraCNF(Currency::FromDouble(Valor), DecodificarPaginaDeCodigoECF(Obs), posicao);
        tipo->SetTotal(Arredonda2(tipo->Total() + Valor));
        AoRegistrarItemNaoFiscal(item);
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::CancelaItemNaoFiscal(int AItem)
{
    const TZIVoECFVirtualClassCNFsCupom* itens = fpCupom->CNF();
    if (AItem < 1 || AItem > itens->Count())
        throw EZIVoECFErro(MsgItem(AItem, ") fora da Faixa."));
    AlteraEstado([&] {
        AoCancelarItem(AItem);
        const TZIVoECFVirtualClassCNFCupom* item = itens->Objects(AItem - 1);
        const double valor = item->Valor;
        fpCupom->CancelaCNF(AItem);
        fpCNFCanceladosTotal += valor;
        const TZIVoECFComprovantesNaoFiscais* tipos = ComprovantesNaoFiscais();
        if (item->PosCNF >= 0 && item->PosCNF < tipos->Count()) {
            TZIVoECFComprovanteNaoFiscal* tipo = tipos->Objects(item->PosCNF);
            tipo->SetTotal(Arredonda2(tipo->Total() - valor));
        }
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP)
{
    LogaComando(QStringLiteral("FechaNaoFiscal"));
    FechaDocumento(Observacao, IndiceBMP);
}

void TZIVoECFVirtualClass::Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                                   const QString& DescricaoFPG, int IndiceBMP)
{
    Q_UNUSED(DescricaoFPG);
    const TZIVoECFComprovanteNaoFiscal* tipo = AchaCNFDescricao(DescricaoCNF, true, true);
    if (!tipo)
        throw EZIVoECFErro(
            QStringLiteral("Não existe nenhum Comprovante Não Fiscal cadastrado como: \"%1\" ").arg(DescricaoCNF));
    const QString indice = tipo->Indice();
    AbreNaoFiscal(QString(), QString(), QString());
    try {
        RegistraItemNaoFiscal(indice, Valor, QByteArray());
        FechaNaoFiscal(Obs, IndiceBMP);
    } catch (...) {
        try {
            CancelaNaoFiscal();
        } catch (...) {
        }
        throw;
    }
}

// ---- management reports and linked vouchers

void TZIVoECFVirtualClass::AbreRelatorioGerencial(int Indice)
{
    LogaComando(QStringLiteral("AbreRelatorioGerencial"));
    const TZIVoECFEstado estado = Estado();
    if (estado != estLivre && estado != estRequerZ && estado != estRequerX)
        throw EZIVoECFErro(EstadoNaoLivre);
    if (Indice < 2)
        Indice = 1;
    const QString indice = ZerosEsquerdaMinimo(Indice, 2);
    TZIVoECFRelatorioGerencial* relatorio = AchaRGIndice(indice);
    if (!relatorio)
        throw EZIVoECFErro(QStringLiteral("Relatório Gerencial ") + indice + QStringLiteral(" Inválido"));

    AlteraEstado([&] {
        ++fpNumGNF;
        ++fpNumGRG;
        ++fpNumCER;
        relatorio->SetContador(relatorio->Contador() + 1);
        fpCupom->Clear();
        fpEstadoAntesRelatorio = estado;
        fpEstado = estRelatorio;
        AoAbrirRelatorio(Indice);
        AbreDocumento();
        GravaArqINI();
    });
}

void TZIVoECFVirtualClass::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    Q_UNUSED(Linha);
    Q_UNUSED(IndiceBMP);
    LogaComando(QStringLiteral("LinhaRelatorioGerencial"));
}

void TZIVoECFVirtualClass::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFVirtualClass::CortaPapel(bool CorteParcial)
{
    Q_UNUSED(CorteParcial);
    LogaComando(QStringLiteral("CortaPapel"));
}

void TZIVoECFVirtualClass::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                              const QString& CodComprovanteNaoFiscal, double Valor)
{
    LogaComando(QStringLiteral("AbreCupomVinculado"));
    if (Trim(COO).isEmpty())
        throw EZIVoECFErro(QStringLiteral("COO inválido"));
    if (Estado() != estLivre)
        throw EZIVoECFErro(EstadoNaoLivre);
    if (fpCupom->Pagamentos()->isEmpty())
        throw EZIVoECFErro(QStringLiteral("Ultimo Documento não é Cupom"));
    const QString coo = ZerosEsquerda(Trim(COO), 6);
    TZIVoECFFormaPagamento* forma = AchaFPGIndice(CodFormaPagto);
    if (!forma)
        throw EZIVoECFErro(QStringLiteral("Posição de Pagamento: ") + CodFormaPagto + QStringLiteral(" inválida"));
    if (!forma->PermiteVinculado())
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: ") + forma->Indice() + u'-' + forma->Descricao() +
                           QStringLiteral(" não permite Vinculado"));
    const TZIVoECFFormasPagamento* formas = FormasPagamento();
    bool utilizada = false;
    for (const TZIVoECFVirtualClassPagamentoCupom* pagamento : *fpCupom->Pagamentos())
        if (pagamento->PosFPG >= 0 && pagamento->PosFPG < formas->Count() &&
            formas->Objects(pagamento->PosFPG)->Indice() == forma->Indice())
            utilizada = true;
    if (!utilizada)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: ") + forma->Descricao() +
                           QStringLiteral(" não foi utilizada no Cupom anterior"));

    AlteraEstado([&] {
        ++fpNumGNF;
        ++fpNumCDC;
        const double subtotal = Subtotal();  // the last coupon's
        fpEstadoAntesRelatorio = estLivre;
        fpEstado = estRelatorio;
        AoAbrirVinculado(coo, forma, CodComprovanteNaoFiscal, subtotal, Valor);
        AbreDocumento();
    });
}

void TZIVoECFVirtualClass::FechaRelatorio()
{
    Loga(QStringLiteral("FechaRelatorio"));
    if (Estado() != estRelatorio)
        return;
    AlteraEstado([&] {
        fpEstado = fpEstadoAntesRelatorio == estRequerX ? estBloqueada : estLivre;
        AoFecharRelatorio();
        GravaArqINI();
    });
}

// ---- the day

void TZIVoECFVirtualClass::LeituraX()
{
    LogaComando(QStringLiteral("LeituraX"));
    const TZIVoECFEstado estado = Estado();
    if (estado != estRequerX)
        TestaPodeAbrirCupom();
    AlteraEstado([&] {
        fpCupom->Clear();
        ++fpLeiturasX;
        fpEstado = estLivre;
        if (estado == estRequerX)
            AbreDia();  // the first document of the day after a Redução Z
        AoEmitirLeituraX();
        AbreDocumento();
    });
}

void TZIVoECFVirtualClass::ReducaoZ(const QDateTime& DataHora)
{
    LogaComando(QStringLiteral("ReducaoZ"));
    const TZIVoECFEstado estado = Estado();
    if (estado == estBloqueada)
        throw EZIVoECFErro(QStringLiteral("Dia já foi fechado. Redução Z já emitida"));
    if (estado != estLivre && estado != estRequerZ)
        throw EZIVoECFErro(EstadoNaoLivre + QStringLiteral(" Cancele o último Documento"));

    AlteraEstado([&] {
        fpCupom->Clear();
        ++fpReducoesZ;
        AoEmitirReducaoZ(DataHora);
        if (estado == estRequerZ) {
            // The Z of an earlier day: today is a new day of movement at once.
            fpEstado = estLivre;
            fpDiaMovimento = Agora();
        } else {
            fpEstado = estBloqueada;
        }

        fpNumCER = 0;
        fpVendaBruta = 0;
        fpTotalDescontos = 0;
        fpTotalDescontosISSQN = 0;
        fpTotalAcrescimos = 0;
        fpTotalAcrescimosISSQN = 0;
        fpCNFCancelados = 0;
        fpCNFCanceladosTotal = 0;
        fpCuponsCancelados = 0;
        fpCuponsCanceladosTotal = 0;
        fpCuponsCanceladosTotalISSQN = 0;
        fpCuponsCanceladosEmAberto = 0;
        fpCuponsCanceladosEmAbertoTotal = 0;
        fpCuponsCanceladosEmAbertoTotalISSQN = 0;
        for (TZIVoECFAliquota* a : *Aliquotas())
            a->SetTotal(0);
        for (TZIVoECFFormaPagamento* f : *FormasPagamento())
            f->SetTotal(0);
        for (TZIVoECFComprovanteNaoFiscal* c : *ComprovantesNaoFiscais()) {
            c->SetTotal(0);
            c->SetContador(0);
        }
        for (TZIVoECFRelatorioGerencial* r : *RelatoriosGerenciais())
            r->SetContador(0);

        AbreDia();
        AbreDocumento();
    });
}

// ---------------------------------------------------------------------------
// The component

TZIVoECFVirtual::TZIVoECFVirtual(QObject* AOwner) : QObject(AOwner) {}

TZIVoECFVirtual::~TZIVoECFVirtual()
{
    if (fpECF && fpECFVirtualClass && fpECF->ECF() == fpECFVirtualClass.get()) {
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
        SetECF(nullptr);
    } catch (...) {
    }
}

TZIVoECFVirtualClass* TZIVoECFVirtual::CriaECFVirtualClass() { return new TZIVoECFVirtualClass(this); }

TZIVoECFVirtualClass* TZIVoECFVirtual::ECFVirtualClass() const
{
    if (!fpECFVirtualClass)
        fpECFVirtualClass.reset(const_cast<TZIVoECFVirtual*>(this)->CriaECFVirtualClass());
    return fpECFVirtualClass.get();
}

void TZIVoECFVirtual::AtribuiECF(TZIVoECF* Valor) { SetECF(Valor); }

void TZIVoECFVirtual::AtribuiDevice(TZIVoDevice* Device) { ECFVirtualClass()->SetDevice(Device); }

QString TZIVoECFVirtual::NomeArqINI() const
{
    const TZIVoECFVirtualClass* driver = ECFVirtualClass();
    return driver->NomeArqINI().isEmpty() ? driver->NomeArqINIPadrao() : driver->NomeArqINI();
}

void TZIVoECFVirtual::SetECF(QObject* Valor)
{
    if (Valor == fpECF)
        return;
    auto* novo = qobject_cast<TZIVoECF*>(Valor);
    if (Valor && !novo)
        throw Exception(QStringLiteral("ZIVoVirtual.ECF deve ser do tipo TZIVoECF"));
    TZIVoECF* antigo = fpECF;
    // Both components must accept the change before anything moves.
    if ((antigo && antigo->ECFVirtual() == this && antigo->Ativo()) ||
        (novo && novo->ECFVirtual() != this && novo->Ativo()))
        throw EZIVoECFErro(QStringLiteral("Não é possível mudar ZIVoECF.ECFVirtual com o componente ativo"));

    QObject::disconnect(fpConexaoECF);
    fpECF = novo;  // stored first: the calls below come back here
    if (antigo && antigo->ECFVirtual() == this)
        antigo->SetECFVirtual(nullptr);
    if (novo || fpECFVirtualClass)
        ECFVirtualClass()->SetDevice(novo ? novo->Device() : nullptr);
    if (!novo)
        return;
    fpConexaoECF = connect(novo, &QObject::destroyed, this, [this] {
        fpECF = nullptr;
        if (fpECFVirtualClass)
            fpECFVirtualClass->SetDevice(nullptr);
    });
    novo->SetECFVirtual(this);
}
