#pragma once

#include "Exception.h"
#include "MarcaArquivo.h"
#include "ZIVoPAFClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Failures of the auxiliary file.
class EZIVoAAC : public Exception {
public:
    using Exception::Exception;
};
class EZIVoAAC_ArqNaoEncontrado : public EZIVoAAC {
public:
    using EZIVoAAC::EZIVoAAC;
};
class EZIVoAAC_SemNomeArquivo : public EZIVoAAC {
public:
    using EZIVoAAC::EZIVoAAC;
};
class EZIVoAAC_SemChave : public EZIVoAAC {
public:
    using EZIVoAAC::EZIVoAAC;
};
class EZIVoAAC_SemResposta : public EZIVoAAC {
public:
    using EZIVoAAC::EZIVoAAC;
};
class EZIVoAAC_ArquivoInvalido : public EZIVoAAC {
public:
    using EZIVoAAC::EZIVoAAC;
};
class EZIVoAAC_NumSerieNaoEncontrado : public EZIVoAAC {
public:
    using EZIVoAAC::EZIVoAAC;
};
// Raised by the fiscal printer component when a printer's GT differs from the file's.
class EZIVoAAC_ValorGTInvalido : public EZIVoAAC {
public:
    using EZIVoAAC::EZIVoAAC;
};

class TZIVoAAC;

// Enciphers (or deciphers) the whole file text itself.
using TZIVoAACOnCrypt = std::function<void(const QByteArray& ConteudoArquivo, QByteArray& Resposta)>;
using TZIVoAACOnDeCrypt = std::function<void(const QByteArray& ConteudoCriptografado, QByteArray& Resposta)>;
// Gives the key of the built-in cipher.
using TZIVoAACGetChave = std::function<void(QByteArray& Chave)>;
// May cancel a reading or a writing by setting Continua to false.
using TZIVoAACAntesArquivo = std::function<void(bool& Continua)>;
using TZIVoAACNotifica = std::function<void(TZIVoAAC* Sender)>;
// May give the GT to store when the stored one differs from the printer's.
using TZIVoAACOnVerificarRecomporValorGT = std::function<void(const QString& NumSerie, double& ValorGT)>;
// May give CRO (above 0) and CNI to add a printer the file does not know.
using TZIVoAACOnVerificarRecomporNumSerie =
    std::function<void(const QString& NumSerie, double ValorGT, int& CRO, int& CNI)>;

// The enciphered PAF-ECF auxiliary file: the identification of the software house
// and its program, the profile answers, the MD5 of the list of authenticated files
// and the fiscal printers used with the program, each with its grand total (GT)
// as last seen, so that a GT changed behind the program's back is noticed.
//
// The file is INI text in Windows-1252 with CR LF line ends (sections [SH], [PAF],
// [ECFs], [Params], [CHK]), closed by the line "CRC:" + the decimal CRC-16 of the
// text before it and a CR LF, then enciphered as a whole: by OnCrypt/OnDeCrypt when
// assigned, else by the built-in XOR cipher with the key that OnGetChave gives
// (there is no default key).
//
// A QObject so that a component linked to it (the fiscal printer component) hears of
// its destruction.
class TZIVoAAC : public QObject {
public:
    explicit TZIVoAAC(QObject* AOwner = nullptr);
    ~TZIVoAAC() override;

    // The file. A name without a folder lies in the program folder; Windows paths
    // ("C:\...", '\') are mapped to local files.
    QString NomeArquivoAux() const { return fsNomeArquivoAux; }
    void SetNomeArquivoAux(const QString& Valor);
    // Keep the previous file with the extension ".bak" when writing (default true).
    bool CriarBAK() const { return fsCriarBAK; }
    void SetCriarBAK(bool Valor) { fsCriarBAK = Valor; }
    // Force the written file to disk (fsync; default true). The file is now always
    // written whole and synced; the setting stays for the callers that set it.
    bool EfetuarFlush() const { return fsEfetuarFlush; }
    void SetEfetuarFlush(bool Valor) { fsEfetuarFlush = Valor; }
    // The file carries (and needs) section [SH] (default true).
    bool GravarDadosSH() const { return fsGravarDadosSH; }
    void SetGravarDadosSH(bool Valor) { fsGravarDadosSH = Valor; }
    // The file carries the identification keys of [PAF] (default true).
    bool GravarDadosPAF() const { return fsGravarDadosPAF; }
    void SetGravarDadosPAF(bool Valor) { fsGravarDadosPAF = Valor; }
    // The file carries the profile answers in [PAF] (default true).
    bool GravarConfigApp() const { return fsGravarConfigApp; }
    void SetGravarConfigApp(bool Valor) { fsGravarConfigApp = Valor; }
    // False: a GT update keeps only the updated printer in the list (default true).
    bool GravarTodosECFs() const { return fsGravarTodosECFs; }
    void SetGravarTodosECFs(bool Valor) { fsGravarTodosECFs = Valor; }
    // Log file (relative names in the program folder); empty: no log.
    QString ArqLOG() const { return fsArqLOG; }
    void SetArqLOG(const QString& Valor) { fsArqLOG = Valor; }

    TZIVoECFIdentificacaoPAF& IdentPAF() { return *fsIdentPAF; }
    const TZIVoECFIdentificacaoPAF& IdentPAF() const { return *fsIdentPAF; }
    // Free lines kept in the file.
    QStringList& Params() { return fsParams; }
    const QStringList& Params() const { return fsParams; }
    void SetParams(const QStringList& Valor) { fsParams = Valor; }

    // The key of the built-in cipher, as OnGetChave gives it (empty without it).
    QByteArray Chave() const;
    // The file's modification time when it was last read or written; invalid (0)
    // before the first reading and when the content proved invalid.
    QDateTime DtHrArquivo() const { return fsDtHrArquivo; }
    bool ArquivoInvalido() const { return !fsDtHrArquivo.isValid(); }

    // Writes the records to the file.
    void SalvarArquivo();
    // Reads the file into the records.
    void AbrirArquivo();
    // Reads the file again when the content is invalid or the file changed on disk.
    void VerificaReCarregarArquivo();
    // The record of the printer whose trimmed serial number equals the trimmed
    // NumSerie (case-sensitive), or nullptr.
    TZIVoAACECF* AchaECF(const QString& NumSerie);
    // The position of the record whose serial number equals NumeroSerie exactly, or -1.
    int AchaIndiceECF(const QString& NumeroSerie);
    // 0: the GT matches at two decimals; -1: no record; -2: the GT differs (ValorGT
    // then holds the stored GT). The recomposition events may turn -1 or -2 into 0.
    int VerificarGTECF(const QString& NumeroSerie, double& ValorGT);
    // Stores a new GT of the printer and writes the file; raises
    // EZIVoAAC_NumSerieNaoEncontrado for an unknown printer.
    void AtualizarValorGT(const QString& NumeroSerie, double ValorGT);
    // Stores a new MD5 of the list of authenticated files and writes the file.
    void AtualizarMD5(const QString& AMD5);

    TZIVoAACOnCrypt OnCrypt;
    TZIVoAACOnDeCrypt OnDeCrypt;
    TZIVoAACGetChave OnGetChave;
    TZIVoAACAntesArquivo OnAntesAbrirArquivo;
    TZIVoAACAntesArquivo OnAntesGravarArquivo;
    TZIVoAACNotifica OnDepoisAbrirArquivo;
    TZIVoAACNotifica OnDepoisGravarArquivo;
    TZIVoAACOnVerificarRecomporValorGT VerificarRecomporValorGT;
    TZIVoAACOnVerificarRecomporNumSerie VerificarRecomporNumSerie;

private:
    // The file's version on disk; false when it cannot be read.
    bool LeMarca(TMarcaArquivo& Marca) const;
    // Takes the file's version on disk as the one the records hold.
    void MarcaArquivo();
    // The content proved invalid: DtHrArquivo 0.
    void InvalidaArquivo();
    void GravaLog(const QString& Texto) const;
    // The built-in cipher (the same routine both ways); raises EZIVoAAC_SemChave without a key.
    QByteArray CriptografiaInterna(const QByteArray& Texto) const;
    // Texto through the event (OnCrypt or OnDeCrypt, which must answer something), or
    // through the built-in cipher when the event is not assigned.
    QByteArray Cifra(const TZIVoAACOnCrypt& Evento, const QString& NomeEvento, const QByteArray& Texto) const;
    // Logs Operacao and asks the before event; false (logged) when it cancels.
    bool Continua(const TZIVoAACAntesArquivo& Evento, const QString& Operacao) const;
    // The INI text with its "CRC:" line, in Windows-1252, before enciphering.
    QByteArray MontaTexto() const;
    void VerificaNomeArquivo() const;

    QString fsNomeArquivoAux;
    bool fsCriarBAK = true;
    bool fsEfetuarFlush = true;
    bool fsGravarDadosSH = true;
    bool fsGravarDadosPAF = true;
    bool fsGravarConfigApp = true;
    bool fsGravarTodosECFs = true;
    QString fsArqLOG;
    std::unique_ptr<TZIVoECFIdentificacaoPAF> fsIdentPAF;
    QStringList fsParams;
    QDateTime fsDtHrArquivo;
    TMarcaArquivo fsMarca;
};
