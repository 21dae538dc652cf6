#pragma once

#include "ConversaoNFe.h"
#include "DFeConfiguracoes.h"

#include <QDateTime>
#include <QString>

// The configuration of the NF-e component: the base groups with the NF-e kinds
// of the general and file settings, section "NFe" and the table "ZIVoNFeServicos".

class TGeralConfNFe : public TGeralConf {
public:
    using TGeralConf::TGeralConf;

    void Assign(const TGeralConf& DeGeralConf) override;
    void GravarIni(TIniFile& AIni) const override;
    void LerIni(const TIniFile& AIni) override;

    TpcnModeloDF ModeloDF() const { return FModeloDF; }
    void SetModeloDF(TpcnModeloDF Valor);
    // 55 or 65.
    int ModeloDFCodigo() const { return FModeloDFCodigo; }
    TpcnVersaoDF VersaoDF() const { return FVersaoDF; }
    void SetVersaoDF(TpcnVersaoDF Valor) { FVersaoDF = Valor; }
    bool AtualizarXMLCancelado = false;
    const QString& IdCSC() const { return FIdCSC; }
    // Read as an integer (0 when it is none) and kept as exactly six digits.
    void SetIdCSC(const QString& Valor);
    // The NFC-e security code registered at the state (a secret).
    const QString& CSC() const { return FCSC; }
    // Trimmed.
    void SetCSC(const QString& Valor);
    TpcnVersaoQrCode VersaoQRCode = veqr000;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;

private:
    TpcnModeloDF FModeloDF = moNFe;
    int FModeloDFCodigo = 55;
    TpcnVersaoDF FVersaoDF = ve400;
    QString FIdCSC;
    QString FCSC;
};

// Folder of downloaded documents.
class TDownloadConfNFe {
public:
    QString PathDownload;
    bool SepararPorNome = false;
    void Assign(const TDownloadConfNFe& Origem)
    {
        PathDownload = Origem.PathDownload;
        SepararPorNome = Origem.SepararPorNome;
    }
};

class TArquivosConfNFe : public TArquivosConf {
public:
    using TArquivosConf::TArquivosConf;

    void Assign(const TArquivosConf& DeArquivosConf) override;
    void GravarIni(TIniFile& AIni) override;
    void LerIni(const TIniFile& AIni) override;

    // The folders of each kind of file (created), without a trailing delimiter.
    // Modelo 0: the component's model; 55 "NFe", 65 "NFCe"; any other no literal.
    QString GetPathNFe(const QDateTime& Data = QDateTime(), const QString& CNPJ = QString(), int Modelo = 0);
    // The literal level of a model: 0 the component's model ("NFe" without one), 55 "NFe", 65 "NFCe", any other empty.
    QString LiteralDoModelo(int Modelo) const;
    QString GetPathInu(const QString& CNPJ = QString());
    // With AdicionarLiteral, a level named after the event type below "Evento".
    QString GetPathEvento(TpcnTpEvento tipoEvento, const QString& CNPJ = QString(),
                          const QDateTime& Data = QDateTime());
    // An empty PathDownload first becomes PathSalvar.
    QString GetPathDownload(const QString& xNome = QString(), const QString& CNPJ = QString(),
                            const QDateTime& Data = QDateTime());

    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    QString PathNFe;
    QString PathInu;
    QString PathEvento;
    QString PathArquivoMunicipios;
    TDownloadConfNFe DownloadNFe;
};

class TConfiguracoesNFe : public TConfiguracoes {
public:
    explicit TConfiguracoesNFe(TZIVoDFe* AOwner = nullptr);

    TGeralConfNFe& Geral() const { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
    TArquivosConfNFe& Arquivos() const { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }

protected:
    std::unique_ptr<TGeralConf> CriarGeralConf() override;
    std::unique_ptr<TArquivosConf> CriarArquivosConf() override;
};
