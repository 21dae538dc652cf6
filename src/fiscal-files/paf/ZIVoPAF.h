#pragma once

#include "ZIVoEAD.h"
#include "ZIVoPAF_A_Class.h"
#include "ZIVoPAF_B_Class.h"
#include "ZIVoPAF_C_Class.h"
#include "ZIVoPAF_D_Class.h"
#include "ZIVoPAF_E_Class.h"
#include "ZIVoPAF_F_Class.h"
#include "ZIVoPAF_G_Class.h"
#include "ZIVoPAF_H_Class.h"
#include "ZIVoPAF_J_Class.h"
#include "ZIVoPAF_L_Class.h"
#include "ZIVoPAF_M_Class.h"
#include "ZIVoPAF_N_Class.h"
#include "ZIVoPAF_P_Class.h"
#include "ZIVoPAF_R_Class.h"
#include "ZIVoPAF_S_Class.h"
#include "ZIVoPAF_TITP_Class.h"
#include "ZIVoPAF_T_Class.h"
#include "ZIVoPAF_U_Class.h"
#include "ZIVoPAF_V_Class.h"
#include "ZIVoPAF_W_Class.h"
#include "ZIVoPAF_Z_Class.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TZIVoAAC;

// Signs a saved file in place of the EAD signer.
using TZIVoEADCalc = std::function<void(const QString& Arquivo)>;

// Writes the legal text files of the PAF-ECF rules. It owns one record writer per
// register letter; the caller fills the records of the writers it needs and asks for one
// file. A save resolves the name, deletes an old file of that name, writes the file's
// records in their fixed order, signs the file with an EAD line when AssinarArquivo, and
// clears the records it used. Every save answers true; failures are exceptions, and a
// save that fails removes the file it had begun, keeping the records for another try.
//
// File names: '\' is a folder separator, "C:\..." lies below the drive root (CaminhoLocal);
// a name without a folder lies in Path; a missing folder is created.
class TZIVoPAF : public QObject {
public:
    explicit TZIVoPAF(QObject* AOwner = nullptr);
    ~TZIVoPAF() override;

    // Folder of names without one, ending in '/'. Empty reads (and stays) as the program
    // folder. Assigning trims the value and adds the separator to a non-empty one.
    QString Path() const;
    void SetPath(const QString& Valor);
    // Passed to TrimString of every writer when assigned (true here, false in the writers
    // until then).
    bool TrimString() const { return FTrimString; }
    void SetTrimString(bool Valor);
    // Assigning another value than the current one (1000 here) stores it (0 or less as 0)
    // and passes it to LinhasBuffer of every writer; the writers start with 0.
    int LinesBuffer() const { return FLinesBuffer; }
    void SetLinesBuffer(int Valor);
    // Sign each saved file with an EAD line (true here).
    bool AssinarArquivo() const { return FAssinarArquivo; }
    void SetAssinarArquivo(bool Valor) { FAssinarArquivo = Valor; }
    // The signer to use; linking one frees the internal signer. Cleared when it is destroyed.
    TZIVoEAD* EAD() const { return FEAD; }
    void SetEAD(TZIVoEAD* Valor);
    // The PAF auxiliary-file component (source and target of the program-file list).
    // Not owned; its owner unlinks it before destroying it.
    TZIVoAAC* AAC() const { return FAAC; }
    void SetAAC(TZIVoAAC* Valor) { FAAC = Valor; }
    // The content-check handler, passed to every writer when assigned.
    const TErrorEvent& OnError() const { return FOnError; }
    void SetOnError(const TErrorEvent& Valor);

    // When assigned, signs the saved files instead of the EAD signer.
    TZIVoEADCalc OnPAFCalcEAD;
    // The private key of the internal signer, handed to it when it is created.
    TZIVoEADGetChave OnPAFGetKeyRSA;

    TPAF_A& PAF_A() const { return *FPAF_A; }
    TPAF_B& PAF_B() const { return *FPAF_B; }
    TPAF_C& PAF_C() const { return *FPAF_C; }
    TPAF_D& PAF_D() const { return *FPAF_D; }
    TPAF_E& PAF_E() const { return *FPAF_E; }
    TPAF_F& PAF_F() const { return *FPAF_F; }
    TPAF_G& PAF_G() const { return *FPAF_G; }
    TPAF_H& PAF_H() const { return *FPAF_H; }
    TPAF_J& PAF_J() const { return *FPAF_J; }
    TPAF_L& PAF_L() const { return *FPAF_L; }
    TPAF_M& PAF_M() const { return *FPAF_M; }
    TPAF_N& PAF_N() const { return *FPAF_N; }
    TPAF_P& PAF_P() const { return *FPAF_P; }
    TPAF_R& PAF_R() const { return *FPAF_R; }
    TPAF_S& PAF_S() const { return *FPAF_S; }
    TPAF_T& PAF_T() const { return *FPAF_T; }
    TPAF_TITP& PAF_TITP() const { return *FPAF_TITP; }
    TPAF_U& PAF_U() const { return *FPAF_U; }
    TPAF_V& PAF_V() const { return *FPAF_V; }
    TPAF_W& PAF_W() const { return *FPAF_W; }
    TPAF_Z& PAF_Z() const { return *FPAF_Z; }

    // The PAF-ECF registers file: U1, then A2, P2, E2 (with E3 when its DT_EST is set),
    // F2/F3/F4, T2, M2, L2, G2 and J1 with J2, D2 (with D3 and D4), B2, C2, H2 and S2 (with
    // S3) when their lists hold records, then the R group (always), each group appended by
    // its writer in the file's order. The records of the V and Z writers are cleared too.
    bool SaveToFile_RegistrosPAF(const QString& Arquivo);
    // The list of the program's files: N1, N2, N3 (when there are any), N9. With a linked
    // AAC, empty N1 and N2 fields take its company and program, and its other files (when
    // it lists any) replace the N3 list; after the signature its other files become the
    // N3 names and digests, ArquivoListaAutenticados.Nome the saved file's name and the
    // saved file's MD5 goes to its AtualizarMD5.
    bool SaveToFile_N(const QString& Arquivo);
    // The V file (fiscal printers), the W file (DARE documents) and the Z file (sales
    // identified by CPF/CNPJ), each written whole by its writer's first-record method.
    bool SaveToFile_V(const QString& Arquivo);
    bool SaveToFile_W(const QString& Arquivo);
    bool SaveToFile_Z(const QString& Arquivo);
    // The table of technical production indexes: the title with a rule of 116 "-" when
    // it is not blank, the goods, a rule, and the footer with the date and time (now when
    // DataHora is before the zero date) and the count of goods.
    bool SaveToFile_TITP(const QString& Arquivo);

    // The linked EAD, else the internal signer (created on first use).
    TZIVoEAD* GetZIVoEAD();
    // Signs Arquivo through OnPAFCalcEAD when assigned, else appends the EAD line with
    // the signer of GetZIVoEAD (an existing EAD line is not removed first).
    bool AssinaArquivoComEAD(const QString& Arquivo);

protected:
    // The full name of a file to save: trimmed ("Caminho ou nome do arquivo não informado!"
    // when empty), in Path when it has no folder, its folder created ("Caminho do arquivo
    // não existe!" when that fails).
    QString NomeArquivoCompleto(const QString& Arquivo) const;
    // The frame of a file of one writer: the name resolved and an old file deleted, the
    // writer's buffer emptied and its NomeArquivo set, EscreveRegistros, WriteBuffer, the
    // signature when AssinarArquivo, DepoisDeAssinar when given; then the writer's
    // LimpaRegistros. A failure removes the file and keeps the records as they were.
    bool SalvaArquivoDeUmEscritor(const QString& Arquivo, TZIVoPAFEscritor& Escritor,
                                  const std::function<void()>& EscreveRegistros,
                                  const std::function<void()>& DepoisDeAssinar = {});

private:
    // Every writer, for the properties passed on to them.
    std::vector<TZIVoPAFEscritor*> Escritores() const;
    // The writers of the registers file, in the order their buffers are emptied and their
    // records cleared.
    std::vector<TZIVoPAFEscritor*> EscritoresRegistrosPAF() const;
    // The resolved name of a new file, with an old file of that name deleted.
    QString IniciaArquivo(const QString& Arquivo) const;
    // The groups of the registers file: F2, F3, F4, then T2, M2, L2, G2; and J1 with J2.
    void EscreveTransportePassageiros();
    void EscreveDocumentosEletronicos();
    // Runs Grava; when it fails, removes the file Nome, puts back the counters of
    // Escritores and raises again.
    static void GravaOuApaga(const QString& Nome, const std::vector<TZIVoPAFEscritor*>& Escritores,
                             const std::function<void()>& Grava);

    mutable QString FPath;
    bool FTrimString = true;
    int FLinesBuffer = 1000;
    bool FAssinarArquivo = true;
    QPointer<TZIVoEAD> FEAD;
    std::unique_ptr<TZIVoEAD> FEADInterno;
    TZIVoAAC* FAAC = nullptr;
    TErrorEvent FOnError;

    std::unique_ptr<TPAF_A> FPAF_A;
    std::unique_ptr<TPAF_B> FPAF_B;
    std::unique_ptr<TPAF_C> FPAF_C;
    std::unique_ptr<TPAF_D> FPAF_D;
    std::unique_ptr<TPAF_E> FPAF_E;
    std::unique_ptr<TPAF_F> FPAF_F;
    std::unique_ptr<TPAF_G> FPAF_G;
    std::unique_ptr<TPAF_H> FPAF_H;
    std::unique_ptr<TPAF_J> FPAF_J;
    std::unique_ptr<TPAF_L> FPAF_L;
    std::unique_ptr<TPAF_M> FPAF_M;
    std::unique_ptr<TPAF_N> FPAF_N;
    std::unique_ptr<TPAF_P> FPAF_P;
    std::unique_ptr<TPAF_R> FPAF_R;
    std::unique_ptr<TPAF_S> FPAF_S;
    std::unique_ptr<TPAF_T> FPAF_T;
    std::unique_ptr<TPAF_TITP> FPAF_TITP;
    std::unique_ptr<TPAF_U> FPAF_U;
    std::unique_ptr<TPAF_V> FPAF_V;
    std::unique_ptr<TPAF_W> FPAF_W;
    std::unique_ptr<TPAF_Z> FPAF_Z;
};
