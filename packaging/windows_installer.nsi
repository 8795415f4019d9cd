; SPDX-License-Identifier: GPL-2.0-or-later
; The Windows installer, built by tools/windows.sh with NSIS's makensis:
;   makensis -DVERSION=1.0.0 -DSTAGE=DIR -DICON=tumblex.ico -DHOMEPAGE=URL
;            -DPUBLISHER=NAME -DOUT=setup.exe windows_installer.nsi
; STAGE holds what the zip holds: tumblex.exe, README.txt, licences\.
; For the one user who runs it, with no administrator prompt: the program in
; %LOCALAPPDATA%\Programs\Tumblex Orbix, a Start-menu shortcut, an entry in
; Apps & features, and .keys files opened by tumblex --replay. Everything it
; writes, the uninstaller takes away again.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The same sources give the same installer: no file's own date goes in (the
; files are all dated by the commit anyway).
SetDateSave off
RequestExecutionLevel user
ManifestSupportedOS Win10

!include MUI2.nsh
!include LogicLib.nsh

!define NAME "Tumblex Orbix"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TumblexOrbix"
!define PROGID "TumblexOrbix.keys"
!define CLASSES "Software\Classes"

Name "${NAME}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} installer"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 The Tumblex Orbix developers. GPL-2.0-or-later."

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tumblex.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_LICENSEPAGE_TEXT_TOP "${NAME} is free software under the GNU General Public License, version 2 or later."
!define MUI_LICENSEPAGE_BUTTON "&Next >"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You need not accept it to use the program: it sets the terms for copying and changing it."
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licences\tumblex.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Tells the shell that a file association changed.
!macro AssociationsChanged
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Section
  SetOutPath "$INSTDIR"
  File "${STAGE}\tumblex.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Started from the menu, the game saves its screenshots among the user's documents.
  SetOutPath "$DOCUMENTS"
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tumblex.exe" "" "$INSTDIR\tumblex.exe" 0
  SetOutPath "$INSTDIR"

  ; Apps & features.
  WriteRegStr HKCU "${KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\tumblex.exe,0"
  WriteRegStr HKCU "${KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${KEY}" "EstimatedSize" ${SIZE_KB}

  ; .keys files: watched in the window, and the program among those that open them.
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "Tumblex Orbix recording"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\tumblex.exe,0"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\tumblex.exe" --replay "%1"'
  WriteRegStr HKCU "${CLASSES}\.keys" "" "${PROGID}"
  WriteRegStr HKCU "${CLASSES}\.keys\OpenWithProgids" "${PROGID}" ""
  !insertmacro AssociationsChanged
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\tumblex.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}.lnk"

  ; .keys goes back to what it was, as far as it was ours.
  DeleteRegValue HKCU "${CLASSES}\.keys\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.keys\OpenWithProgids"
  ReadRegStr $0 HKCU "${CLASSES}\.keys" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKCU "${CLASSES}\.keys" ""
  ${EndIf}
  DeleteRegKey /ifempty HKCU "${CLASSES}\.keys"
  DeleteRegKey HKCU "${CLASSES}\${PROGID}"
  DeleteRegKey HKCU "${KEY}"
  !insertmacro AssociationsChanged
SectionEnd
