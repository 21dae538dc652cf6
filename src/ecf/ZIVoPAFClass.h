#pragma once

#include "ListaDona.h"

#include <QDateTime>
#include <QString>
#include <memory>

// Records of the PAF-ECF identification (software house, program, its files and the
// fiscal printers it may use) and of the issued DAV documents. They hold data; the
// setters that normalise their input, the '|' line of an authorised printer, the
// DAV sort and the accumulated DAV total are their only behaviour.
//
// Fields that are normalised on write are read through a getter and written through
// Set...; the others are public members. A date and time of 0 (30/12/1899 00:00) is
// an invalid QDateTime.

enum TZIVoPAFTipoFuncionamento { tpfStandAlone, tpfEmRede, tpfParametrizavel };
enum TZIVoPAFTipoDesenvolvimento { tpdComercializavel, tpdExclusivoProprio, tpdExclusivoTerceirizado };
enum TZIVoPAFTipoIntegracao { tpiRetaguarda, tpiPED, tpiAmbos, tpiNaoIntegra };

// A list that owns its items: removing or replacing an item, or destroying the
// list, destroys the items. Indices out of range raise Exception.
template <class T>
class TZIVoListaObjetos : public TListaDona<T> {
public:
    T& GetObject(int Index) const { return this->Item(Index); }
    T& operator[](int Index) const { return this->Item(Index); }
    // Replaces the item at Index (the old one is destroyed).
    void SetObject(int Index, std::unique_ptr<T> Item) { this->Substitui(Index, std::move(Item)); }
    // A new empty item, appended.
    T& New()
    {
        this->FItens.push_back(std::make_unique<T>());
        return *this->FItens.back();
    }
};

// The software house that developed the PAF-ECF.
class TZIVoECFEmpresa {
public:
    // Only the digits of the value, the first 14 of them.
    QString CNPJ() const { return FCNPJ; }
    void SetCNPJ(const QString& Valor);
    QString RazaoSocial;
    QString Endereco;
    QString Cep;
    QString Cidade;
    QString Uf;
    QString Telefone;
    QString Contato;
    QString Email;
    // "ISENTO" (exactly so) as it stands; any other value reduced as CNPJ.
    QString IE() const { return FIE; }
    void SetIE(const QString& Valor);
    // Reduced as CNPJ.
    QString IM() const { return FIM; }
    void SetIM(const QString& Valor);

private:
    QString FCNPJ;
    QString FIE;
    QString FIM;
};

// One file of the PAF-ECF with its MD5.
class TZIVoECFArquivo {
public:
    // The first 40 characters of the value, then trimmed.
    QString Nome() const { return FNome; }
    void SetNome(const QString& Valor);
    // The first 32 characters of the value, trimmed, in upper case.
    QString MD5() const { return FMD5; }
    void SetMD5(const QString& Valor);

private:
    QString FNome;
    QString FMD5;
};

class TZIVoECFArquivos : public TZIVoListaObjetos<TZIVoECFArquivo> {
public:
    using TZIVoListaObjetos<TZIVoECFArquivo>::Add;
    // A new record named Nome (through SetNome), appended; answers its index.
    int Add(const QString& Nome);
};

// The PAF-ECF program and its answers to the requirement profile.
class TZIVoECFInfoPaf {
public:
    QString Nome;
    // The first 10 characters of the value, then trimmed.
    QString Versao() const { return FVersao; }
    void SetVersao(const QString& Valor);
    QString BancoDados;
    QString Linguagem;
    QString SistemaOperacional;
    TZIVoECFArquivo PrincipalExe;
    TZIVoPAFTipoFuncionamento TipoFuncionamento = tpfStandAlone;
    TZIVoPAFTipoDesenvolvimento TipoDesenvolvimento = tpdComercializavel;
    TZIVoPAFTipoIntegracao IntegracaoPAFECF = tpiRetaguarda;
    bool RealizaPreVenda = false;
    bool RealizaDAVECF = false;
    bool RealizaDAVNaoFiscal = false;
    bool RealizaDAVOS = false;
    bool DAVConfAnexoII = false;
    bool RealizaLancamentoMesa = false;
    bool IndiceTecnicoProd = false;
    bool BarSimilarECFRestaurante = false;
    bool BarSimilarECFComum = false;
    bool BarSimilarBalanca = false;
    bool UsaImpressoraNaoFiscal = false;
    bool DAVDiscrFormula = false;
    bool ImpedeVendaVlrZero = false;
    bool AcumulaVolumeDiario = false;
    bool ArmazenaEncerranteIniFinal = false;
    bool EmiteContrEncerrAposREDZLEIX = false;
    bool IntegradoComBombas = false;
    bool CriaAbastDivergEncerrante = false;
    bool CadastroPlacaBomba = false;
    bool TransportePassageiro = false;
    bool TotalizaValoresLista = false;
    bool TransfPreVenda = false;
    bool TransfDAV = false;
    bool RecompoeGT = false;
    bool RecompoeNumSerie = false;
    bool EmitePED = false;
    bool CupomMania = false;
    bool MinasLegal = false;
    bool NotaLegalDF = false;
    bool ParaibaLegal = false;
    bool TrocoEmCartao = false;
    QString PerfilRequisitos;
    QString UFContribuinte;

private:
    QString FVersao;
};

// One fiscal printer authorised for the software, with its grand total as last seen.
class TZIVoAACECF {
public:
    QString NumeroSerie;
    int CRO = 0;
    // Rounded to two decimals on write, an exact half to the even neighbour.
    double ValorGT() const { return FValorGT; }
    void SetValorGT(double Valor);
    QDateTime DtHrAtualizado;
    int CNI = 0;

    // The record as one line: NumeroSerie|CRO|ValorGT|DtHrAtualizado|CNI, the GT with
    // ',' as decimal separator ("1234,5"), the date as "yyyymmddhhnnss".
    QString LinhaDados() const;
    // Reads such a line ('.' or ',' in the GT; CNI 0 when there are four fields);
    // with three fields or fewer nothing changes.
    void SetLinhaDados(const QString& Linha);

private:
    double FValorGT = 0;
};

class TZIVoAACECFs : public TZIVoListaObjetos<TZIVoAACECF> {};

// The whole identification; owns its five parts.
class TZIVoECFIdentificacaoPAF {
public:
    QString NumeroLaudo;
    QDateTime DataLaudo;
    QString NumeroCredencimento;
    QString VersaoER;
    TZIVoECFEmpresa Empresa;
    TZIVoECFInfoPaf Paf;
    TZIVoAACECFs ECFsAutorizados;
    TZIVoECFArquivos OutrosArquivos;
    TZIVoECFArquivo ArquivoListaAutenticados;
};

// One issued DAV.
class TZIVoECFDAV {
public:
    QString Numero;
    QString Titulo;
    int COO_Dav = 0;
    int COO_Cupom = 0;
    QDateTime DtEmissao;
    double Valor = 0;

    // Copies every field of ADAV.
    void Assign(const TZIVoECFDAV& ADAV);
};

class TZIVoECFDAVs : public TZIVoListaObjetos<TZIVoECFDAV> {
public:
    // Sorts by DtEmissao as "yyyymmdd" followed by the trimmed Numero, compared by
    // character codes (so "10" comes before "9" on the same day). Equal keys end in
    // no particular order.
    void Ordenar();
    // The sum of Valor in list order, as a double (0 for an empty list).
    double ValorTotalAcumulado() const;
};
