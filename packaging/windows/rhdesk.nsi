; Installer of rhdesk for Windows (NSIS 3, Unicode). Built by scripts/windows:
;   makensis -DVERSION=2.0 -DSOURCE=<folder with the files> -DOUTFILE=<setup.exe> rhdesk.nsi
; /S installs silently; /D=FOLDER (last on the command line) chooses the folder.
Unicode true
; A 64-bit installer: the programs are 64-bit, and 64-bit Windows (or Wine) runs it without
; its 32-bit layer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!ifndef VERSION
  !error "VERSION not defined"
!endif
!ifndef SOURCE
  !error "SOURCE not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "rhdesk-setup-${VERSION}.exe"
!endif

!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\rhdesk"

Name "rhdesk ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\rhdesk"
InstallDirRegKey HKLM "Software\rhdesk" "InstallDir"
Icon "${SOURCE}\rhdesk.ico"
UninstallIcon "${SOURCE}\rhdesk.ico"
BrandingText "rhdesk ${VERSION}"

!include "MUI2.nsh"
!define MUI_ICON "${SOURCE}\rhdesk.ico"
!define MUI_UNICON "${SOURCE}\rhdesk.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "rhdesk" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; Everything the programs need lives in the installation folder.
  File /r "${SOURCE}\*.*"
  WriteRegStr HKLM "Software\rhdesk" "InstallDir" "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\rhdesk"
  CreateShortcut "$SMPROGRAMS\rhdesk\rhdesk.lnk" "$INSTDIR\rhdesk.exe" "" "$INSTDIR\rhdesk.ico"
  CreateShortcut "$SMPROGRAMS\rhdesk\Atualizador do rhdesk.lnk" "$INSTDIR\modlauncher.exe" "" "$INSTDIR\modlauncher.ico"
  CreateShortcut "$SMPROGRAMS\rhdesk\Configurar o atualizador.lnk" "$INSTDIR\modlauncher.exe" "/CONFIG" "$INSTDIR\modlauncher.ico"
  CreateShortcut "$SMPROGRAMS\rhdesk\Desinstalar rhdesk.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "rhdesk"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\rhdesk.ico"
  WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Only what the installer put there: files a user or administrator added (a settings file,
  ; the launcher's public key) stay, and so does the folder holding them.
  !include "${SOURCE}\..\uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  SetShellVarContext all
  Delete "$SMPROGRAMS\rhdesk\rhdesk.lnk"
  Delete "$SMPROGRAMS\rhdesk\Atualizador do rhdesk.lnk"
  Delete "$SMPROGRAMS\rhdesk\Configurar o atualizador.lnk"
  Delete "$SMPROGRAMS\rhdesk\Desinstalar rhdesk.lnk"
  RMDir "$SMPROGRAMS\rhdesk"

  DeleteRegKey HKLM "${UNINSTKEY}"
  DeleteRegKey HKLM "Software\rhdesk"
SectionEnd
