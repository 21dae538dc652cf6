#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;
class QObject;
class TNFe;
class TNFeR;
class TNFeW;
class TZIVoNFe;
class TConfiguracoesNFe;
class TNotasFiscais;

// One NF-e or NFC-e in memory: its model, the XML made from it or loaded into
// it, its file and the texts of its last checks.
class NotaFiscal {
public:
    explicit NotaFiscal(TNotasFiscais& Lista);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    TNFe& NFe() const { return *FNFe; }

    // Always UTF-8 form with its declaration; a signed text also becomes XMLAssinado.
    const QString& XMLOriginal() const { return FXMLOriginal; }
    void SetXMLOriginal(const QString& AValue);
    void SetXML(const QString& AValue) { LerXML(AValue); }
    // Signs first when empty.
    QString XMLAssinado();
    QString NomeArq;
    const QString& Alertas() const { return FAlertas; }
    const QString& ErroValidacao() const { return FErroValidacao; }
    const QString& ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
    const QString& ErroRegrasdeNegocios() const { return FErroRegrasdeNegocios; }

    // Authorised (TZIVoNFe::CstatConfirmada), denied (CstatDenegada), either (CstatProcessado).
    bool Confirmada() const;
    bool Denegada() const;
    bool Processada() const;
    bool Cancelada() const;
    int cStat() const;
    QString Msg() const;
    // The digits of infNFe.ID.
    QString NumID() const;

    QString GerarXML();
    QString GerarTXT();
    // Generates and signs the document. Refused, with EZIVoNFeException naming every failing
    // field and nothing signed kept or saved: a recipient CPF/CNPJ with a wrong check digit
    // (before signing) and a document the schema refuses (when the schema file of the
    // document's version is there).
    void Assinar();
    // Raises EZIVoNFeException when the schema refuses the document.
    void Validar();
    bool VerificarAssinatura();
    // Checks the document against the state service's rejection rules (see
    // ZIVoNFeRegrasNegocio.h); true when all pass. ErroRegrasdeNegocios gets the
    // report: "Erro(s) nas Regras de negócios da nota: " + nNF + CR LF + the
    // messages, or empty.
    bool ValidarRegrasdeNegocios();
    bool LerXML(const QString& AXML);
    // Fills the model from an INI file's name or INI text, then generates the XML.
    bool LerArqIni(const QString& AIniString);
    // The model as INI text.
    QString GerarNFeIni();
    bool GravarXML(const QString& NomeArquivo = QString(), const QString& PathArquivo = QString());
    bool GravarTXT(const QString& NomeArquivo = QString(), const QString& PathArquivo = QString());
    bool GravarStream(QIODevice& AStream);
    QString CalcularNomeArquivoCompleto(QString NomeArquivo = QString(), const QString& PathArquivo = QString());
    void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem = {},
                     bool EnviaPDF = true, const QStringList& sCC = {}, const QStringList& Anexos = {},
                     const QStringList& sReplyTo = {});
    void Imprimir();
    void ImprimirPDF();

private:
    TZIVoNFe& Componente() const;
    TConfiguracoesNFe& Configuracoes() const;
    // The writer's options from the configuration.
    void AjustarEscritor();
    // The text to check: the signed or original XML, its declaration and the NFe element only.
    QString XMLDoDocumento();
    // The schema of the document and whether it refuses XMLDoDocumento (Erro: every error).
    QString ArquivoEsquema();
    bool EsquemaAceita(QString& Erro);

    TNotasFiscais& FLista;
    std::unique_ptr<TNFe> FNFe;
    std::unique_ptr<TNFeW> FNFeW;
    std::unique_ptr<TNFeR> FNFeR;
    QString FXMLOriginal;
    QString FXMLAssinado;
    QString FAlertas;
    QString FErroValidacao;
    QString FErroValidacaoCompleto;
    QString FErroRegrasdeNegocios;
};

// The documents of one NF-e component, in insertion order.
class TNotasFiscais {
public:
    // Raises EZIVoNFeException "AOwner deve ser do tipo TZIVoNFe" for any other owner.
    explicit TNotasFiscais(QObject* AOwner);
    ~TNotasFiscais();
    TNotasFiscais(const TNotasFiscais&) = delete;
    TNotasFiscais& operator=(const TNotasFiscais&) = delete;

    TZIVoNFe& ZIVoNFe() const { return *FZIVoNFe; }
    int Count() const { return static_cast<int>(FItens.size()); }
    NotaFiscal& Items(int Index) const { return *FItens.at(static_cast<size_t>(Index)); }
    NotaFiscal& operator[](int Index) const { return Items(Index); }
    QString GetNamePath() const { return QStringLiteral("NotaFiscal"); }

    NotaFiscal& Add();
    NotaFiscal& Insert(int Index);
    void Clear() { FItens.clear(); }

    void GerarNFe();
    void Assinar();
    void Validar();
    bool VerificarAssinatura(QString& Erros);
    // Checks every document in order; Erros gets the report and CR LF of each
    // one that fails. True when none fails (also for an empty list).
    bool ValidarRegrasdeNegocios(QString& Erros);
    void Imprimir();
    void ImprimirCancelado();
    void ImprimirResumido();
    void ImprimirPDF();
    void ImprimirResumidoPDF();

    bool LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe = true);
    bool LoadFromStream(QIODevice& AStream, bool AGerarNFe = true);
    bool LoadFromString(const QByteArray& AXMLString, bool AGerarNFe = true);
    bool LoadFromString(const QString& AXMLString, bool AGerarNFe = true);
    // Adds a document read from INI (removed again when the reading fails).
    bool LoadFromIni(const QString& AIniString);
    // The INI text of the first document.
    QString GerarIni();
    bool GravarXML(const QString& APathNomeArquivo = QString());
    bool GravarTXT(const QString& APathNomeArquivo = QString());

private:
    std::unique_ptr<NotaFiscal> NovaNota();

    TZIVoNFe* FZIVoNFe;
    std::vector<std::unique_ptr<NotaFiscal>> FItens;
};
