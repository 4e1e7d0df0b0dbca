// TMain: the front office's main window. A picture, a bevel with the 17 menu buttons in three
// columns, the exchange and scanner lines, "Salir" and three centred text lines. It shows at once
// with every button disabled while TOpenThread opens the database; the end of start-up waits for
// CONTAUX's synchronisation, puts the start-up data right, keeps the buttons the hotel's options
// allow and enables them. Each button checks its rights, opens its area (created by class name
// through the class registry) with the main window hidden, and forgets the temporary rights.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/serialport.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/main/centralitalink.h"

class TBevel;
class TForm;
class TImage;
class TIniForm;
class TLabel;
class TOpenThread;
class TQButton;
class TTimer;

constexpr int kMenuButtons = 17;
constexpr int kExitPosition = 18;  // the current position that addresses "Salir"

// The menu buttons' captions, button n at n - 1.
extern const std::array<const char*, kMenuButtons> kMenuCaption;

inline constexpr char kClientesInternetActivos[] =
    "Esperando respuesta de redodid por internet\r\n No se puede terminar PRAVELDOMO";
// A command whose area this build of the program does not hold yet.
inline constexpr char kAreaNoDisponible[] = "Esta opción todavía no está disponible";
// Escape on the main window asks this before the program ends, as its close box would.
inline constexpr char kSalirDelPrograma[] = "Salir del programa";

class TMain : public TQForm {
public:
    explicit TMain(TComponent* owner);
    ~TMain() override;  // waits for the start-up thread and removes the table callbacks

    void SetupComponent() override;
    void Resize() override;
    void ScanEvent(int& key, int repeat) override;

    // Menu buttons (all share one click and one key handler).
    void MenuButtonClick(TObject* sender);
    void MenuButtonScan(TObject* sender, int& key);
    // The date menu's closing callback.
    void FeMenuClosed(TObject* sender);
    void OPENTHREADONTERMINATE(TObject* sender);
    void COPYRIGHTONDBLCLICK(TObject* sender);
    void EXITBUTTONONCLICK(TObject* sender);
    // The point-of-sale rack file (no sender: at start) and the exchange check; notice thread
    // allowed, no window touched.
    void CREATERACKFILE(TObject* sender);
    void CHECKCENTRALITA();
    // The exchange link's port event and time-out tick.
    void LLRECORDAVAILABLE(TObject* sender);
    void MULTIPLELLAMADATIMERONTIMER(TObject* sender);
    TSerialPort* SerialPort1() const { return serialPort1_.get(); }  // none without a serial link
    TLlamadaAssembler* Assembler() const { return assembler_.get(); }
    TTimer* MultLlamadaTimer() const { return multLlamadaTimer_; }

    // Waits (handling messages) until the start-up thread has ended and its end handler ran.
    void WaitForStart();
    bool Ready() const { return ready_; }        // the end of start-up enabled the menu
    bool Ended() const { return ended_; }        // the program was told to end
    int Current() const { return current_; }     // 1..17, 18 "Salir"
    bool InFechas() const { return inFechas_; }  // the date menu is open
    TQButton* Button(int n) const { return button_.at(static_cast<size_t>(n)); }
    TQButton* ExitButton() const { return exitButton_; }
    const std::vector<TQButton*>& ButtonList() const { return buttonList_; }
    TBevel* Bevel() const { return bevel_; }
    TImage* Image() const { return image_; }
    TLabel* Product() const { return product_; }
    TLabel* Copyright1() const { return copyright1_; }
    TLabel* Copyright2() const { return copyright2_; }
    TLabel* CentralitaText() const { return centralitaText_; }
    TLabel* ScannerText() const { return scannerText_; }
    // While the start-up thread connects to a shared database: "Conectando con el servidor …".
    TLabel* ConnectingText() const { return connectingText_; }
    TForm* NextForm() const { return nextForm_.get(); }
    TIniForm* IniForm() const { return iniForm_.get(); }
    TObject* ExternProcesses() const { return externProcesses_.get(); }

private:
    void EndProgram(int code);
    void Move(int key);  // the arrow keys' moves of the current button
    void FocusCurrent();
    void RemoveButton(int n);
    void RunConversions();
    void CloseCentralita();
    void RunArea(std::unique_ptr<TObject> area, int n);
    void OpenFeMenu(std::unique_ptr<TObject> area);
    int ButtonNumber(TObject* sender) const;

    int current_ = 6;
    int colCount_ = 3;
    std::vector<TQButton*> buttonList_;
    std::array<TQButton*, kMenuButtons + 1> button_{};  // by number, [0] unused
    TQButton* exitButton_ = nullptr;
    TBevel* bevel_ = nullptr;
    TImage* image_ = nullptr;
    TLabel* product_ = nullptr;
    TLabel* copyright1_ = nullptr;
    TLabel* copyright2_ = nullptr;
    TLabel* centralitaText_ = nullptr;
    TLabel* scannerText_ = nullptr;
    TLabel* connectingText_ = nullptr;  // shown until the start-up thread has ended
    std::string imageFile_;
    std::unique_ptr<TSerialPort> serialPort1_;
    std::unique_ptr<TLlamadaAssembler> assembler_;
    TTimer* multLlamadaTimer_ = nullptr;  // owned by the window
    std::filesystem::path rackFile_;      // settings key tpvrackfile, read once at start
    uint32_t eventSem_ = 0;
    std::unique_ptr<TOpenThread> openThread_;
    std::unique_ptr<TForm> nextForm_;
    std::unique_ptr<TIniForm> iniForm_;
    std::unique_ptr<TObject> externProcesses_;
    std::unique_ptr<TObject> scheduleProcess_;
    bool firstTime_ = false;
    bool inFechas_ = false;
    bool ready_ = false;
    bool ended_ = false;
    bool callbacks_ = false;  // table callbacks installed
    bool layingOut_ = false;
};

// The program's main window while it exists.
extern TMain* Main;
