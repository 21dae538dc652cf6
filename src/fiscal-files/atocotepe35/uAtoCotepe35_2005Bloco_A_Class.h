#pragma once

#include "uAtoCotepe35_2005Bloco_A.h"

namespace AtoCotepe35 {

// Writer of block A. The caller fills the records through the New operations; writing
// consumes the top-level lists and counts every record written for block 9.
class TBloco_A : public TAtoCotepe35Bloco<TRegistroA001, TRegistroA990> {
public:
    TRegistroA001& RegistroA001() const { return *FAbertura; }
    TRegistroA990& RegistroA990() const { return *FFechamento; }

    int RegistroA020Count = 0;
    int RegistroA025Count = 0;
    int RegistroA030Count = 0;
    int RegistroA035Count = 0;
    int RegistroA040Count = 0;
    int RegistroA045Count = 0;
    int RegistroA050Count = 0;
    int RegistroA055Count = 0;
    int RegistroA200Count = 0;
    int RegistroA300Count = 0;
    int RegistroA310Count = 0;
    int RegistroA320Count = 0;
    int RegistroA330Count = 0;
    int RegistroA350Count = 0;
    int RegistroA360Count = 0;
    int RegistroA370Count = 0;
    int RegistroA380Count = 0;

    // The opening record (it creates nothing).
    TRegistroA001& RegistroA001New() { return *FAbertura; }
    TRegistroA020& RegistroA020New();
    TRegistroA300& RegistroA300New();
    TRegistroA320& RegistroA320New();
    TRegistroA350& RegistroA350New();
    TRegistroA370& RegistroA370New();
    // Below the last record of the parent; raise when there is none.
    TRegistroA025& RegistroA025New();
    TRegistroA030& RegistroA030New();
    TRegistroA035& RegistroA035New();
    TRegistroA050& RegistroA050New();
    TRegistroA200& RegistroA200New();
    TRegistroA310& RegistroA310New();
    TRegistroA330& RegistroA330New();
    TRegistroA360& RegistroA360New();
    TRegistroA380& RegistroA380New();
    // Below the last of the parent chain, which the caller creates first.
    TRegistroA040& RegistroA040New();
    TRegistroA045& RegistroA045New();
    TRegistroA055& RegistroA055New();

    // The A001 line (while no line of the block is written) and, with data, every group.
    void WriteRegistroA001();
    // The A990 line with the block's lines, this one included.
    void WriteRegistroA990();

    // The 9900 entries of the records counted, in the block's code order.
    QList<TContagemSPED> Contagens() const;

protected:
    void ZeraContadores() override;

private:
    void WriteRegistroA020(TRegistroA020& R);
    void WriteRegistroA035(TRegistroA035& R);
    void WriteRegistroA200(const TRegistroA200& R, const char* REG);
    void WriteRegistroA300(TRegistroA300& R);
    void WriteRegistroA320(TRegistroA320& R);
    void WriteRegistroA350(TRegistroA350& R);
    void WriteRegistroA370(TRegistroA370& R);
    void Linha(const QString& Texto) { TAtoCotepe35_2005::Linha(FFechamento->QTD_LIN_A, Texto); }
};

}  // namespace AtoCotepe35
